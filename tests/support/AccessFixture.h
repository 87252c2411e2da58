#pragma once

// Access files written for the tests (Access itself cannot run here): one table of every column
// type with values at their edges, and a shop's customers and products.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

namespace testsupport {

// "Tipos Todos": every type the reader knows, its rows as tiposTodosLinhas() lists them, plus a
// deleted row (never read) and a moved one (read once, last). versao: 1 Jet 4, 3 ACE 14.
void gravarAccessTipos(const QString& caminho, int versao = 1);
QStringList tiposTodosColunas();
std::vector<std::vector<QVariant>> tiposTodosLinhas();

// "Clientes" (Código, Nome, Endereço, Cidade, UF, CPF, Nascimento, Limite) and "Produtos da Loja"
// (Código, Descrição, Preço, Unidade, Grupo, Estoque), `linhas` rows each, names with accents.
void gravarAccessLoja(const QString& caminho, int linhas = 25);

}  // namespace testsupport
