/* Balcao R7: registration tables, their generators and triggers, and the tables and generators
   that the conversion's emptying and re-alignment lists name outside the movements.
   Every generator that the conversion zeroes or re-aligns is created in this file. */
