/* Varejo R7: registration tables other than the customer, supplier, carrier, seller, group,
   stock, unit and serial tables, and the tables that the conversion's emptying and re-alignment
   lists name outside the movements. Every generator that the conversion zeroes or re-aligns and
   that the registration file does not create is created here. */
