/*
 * Parses an Access-only form of the table command and hands the file, --table, --tables and the
 * sample size to tabelaAccess, which reads the file and returns the exit status. It does not check
 * that the file exists and takes no --charset. When both --tables and --table are given, the
 * listing wins, since tabelaAccess tests it first.
 */
#include "cli/Commands.h"
#include "cli/Opcoes.h"
#include "cli/TabelaAccess.h"

#include <QTextStream>

#include <cstdio>

int runTableAccess(const QStringList& args) {
    TOpcoes opcoes(QStringLiteral("table"), QStringLiteral("Uma tabela de um arquivo Access como CSV."));
    opcoes.adicionarPosicional(QStringLiteral("ARQUIVO"), QStringLiteral("O arquivo .mdb ou .accdb."));
    opcoes.adicionar(QStringLiteral("table"), QStringLiteral("A tabela."), QStringLiteral("NOME"));
    opcoes.adicionarChave(QStringLiteral("tables"), QStringLiteral("Lista as tabelas do usuário."));
    opcoes.adicionar(QStringLiteral("sample"), QStringLiteral("Só as primeiras N linhas."), QStringLiteral("N"));
    qint64 amostra = -1;
    try {
        if (!opcoes.ler(args)) return 0;
        if (opcoes.posicionais().size() != 1) throw ErroUso(QStringLiteral("informe um arquivo"));
        if (opcoes.tem(QStringLiteral("sample"))) {
            bool ok = false;
            amostra = opcoes.valor(QStringLiteral("sample")).toLongLong(&ok);
            // A non-numeric or negative --sample is a usage error, printed with the help text and
            // exit status 2.
            if (!ok || amostra < 0) throw ErroUso(QStringLiteral("--sample deve ser um número de linhas"));
        }
    } catch (const ErroUso& e) {
        escreverErro(QStringLiteral("transmuta-cli table: %1\n").arg(e.texto()) + opcoes.ajuda());
        return 2;
    }
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    return tabelaAccess(opcoes.posicionais().first(), opcoes.valor(QStringLiteral("table")),
                        opcoes.tem(QStringLiteral("tables")), amostra, saida, erros);
}
