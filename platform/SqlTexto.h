#pragma once

// Quoting of values and names written into SQL text. Every piece of the program that composes
// a statement from data goes through these two, so a rule about quoting lives in one place.

#include <QString>

// A text literal: 'O''Brien'.
QString sqlLiteral(const QString& texto);
// A delimited identifier: "A""B". The name keeps its case.
QString sqlIdentifier(const QString& nome);
