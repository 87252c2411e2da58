/*
 * Creates a populated Balcao R7 database and an empty Varejo R7 database as two new files. Both
 * paths are required, and either one already existing stops the run before anything is created.
 * The Balcao database is built and filled first, then the Varejo one. A database error removes
 * both files, and the command exits 2.
 */
#include "cli/cmd_demo.h"
#include "cli/Opcoes.h"

#include "sibling/UDemo.h"
#include "sibling/UEsquemas.h"

#include <QFile>
#include <QTextStream>

int runDemo(const QStringList& args) {
    TOpcoes opcoes(QStringLiteral("demo"),
                   QStringLiteral("Cria uma base Balcao R7 com cadastros, movimentação e financeiro e uma "
                                  "base Varejo R7 vazia, em arquivos do motor embutido. Um arquivo existente "
                                  "nunca é substituído."));
    opcoes.adicionar(QStringLiteral("balcao"), QStringLiteral("Arquivo da base Balcao R7 a criar."),
                     QStringLiteral("ARQUIVO"));
    opcoes.adicionar(QStringLiteral("varejo"), QStringLiteral("Arquivo da base Varejo R7 a criar."),
                     QStringLiteral("ARQUIVO"));
    // The default "0" means valor() always returns a number when --rows is absent.
    opcoes.adicionar(QStringLiteral("rows"),
                     QStringLiteral("Clientes, produtos e vendas a gerar além da amostra (0 a %1; "
                                    "padrão 0: só a amostra de cadastros, com 20 vendas). Compras e "
                                    "contas a pagar: a metade das vendas.")
                         .arg(demo::maximoLinhas),
                     QStringLiteral("N"), QStringLiteral("0"));
    QString balcao, varejo;
    int linhas = 0;
    try {
        if (!opcoes.ler(args)) return 0;
        // Checked before the positional arguments, so a missing path is reported first.
        opcoes.exigir({QStringLiteral("balcao"), QStringLiteral("varejo")});
        if (!opcoes.posicionais().isEmpty())
            throw ErroUso(QStringLiteral("argumento inesperado: ") + opcoes.posicionais().first());
        balcao = opcoes.valor(QStringLiteral("balcao"));
        varejo = opcoes.valor(QStringLiteral("varejo"));
        bool ok = false;
        // For example, --rows 5 is accepted, while "x", -1 or anything above demo::maximoLinhas is
        // a usage error.
        linhas = opcoes.valor(QStringLiteral("rows")).toInt(&ok);
        if (!ok || linhas < 0 || linhas > demo::maximoLinhas)
            throw ErroUso(QStringLiteral("--rows deve ser um número de 0 a %1").arg(demo::maximoLinhas));
    } catch (const ErroUso& e) {
        escreverErro(QStringLiteral("transmuta-cli demo: %1\n").arg(e.texto()) + opcoes.ajuda());
        return 2;
    }
    // The names may be a shop's real databases: an existing file is never replaced.
    for (const QString& arquivo : {balcao, varejo}) {
        if (QFile::exists(arquivo)) {
            QTextStream(stderr) << "O arquivo já existe e não será substituído: " << arquivo << "\n";
            return 2;
        }
    }
    try {
        auto origem = esquemas::criarBase(esquemas::Produto::Balcao, balcao);
        // The Balcao connection is populated and closed before the Varejo file is created.
        demo::popularBalcao(*origem, linhas);
        origem->disconnect();
        esquemas::criarBase(esquemas::Produto::Varejo, varejo)->disconnect();
    } catch (const DbError& e) {
        // A half-made pair would be refused by the next demo run: nothing is left behind.
        QFile::remove(balcao);
        QFile::remove(varejo);
        QTextStream(stderr) << "Erro ao preparar as bases de demonstração: " << e.message() << "\n";
        return 2;
    }
    // Exit 0 only after both files were created and both connections closed.
    QTextStream(stdout) << "Balcao R7 (com dados): " << balcao << "\nVarejo R7 (vazia): " << varejo << "\n";
    return 0;
}
