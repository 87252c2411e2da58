/*
 * Checks the connection page's choices and opens the databases. The destination always opens
 * first. An SQL source then has its connection rebuilt and both connections are reopened, while a
 * dBASE source has its path resolved to a folder and handed to the data module. On any failure
 * both connections are closed and a message is shown, carrying the reason comMotivo draws from the
 * exception. Static helpers hold the page's rules and parse paths and ports.
 */
#include "app/core/UConexao.h"

#include "app/core/UDM.h"
#include "app/core/UMensagens.h"
#include "app/core/UNavegacao.h"

#include <QFileInfo>

#include <exception>

TConexao::TConexao(TDM& dm, TMensagens& mensagens) : dm_(dm), mensagens_(mensagens) {}

QString TConexao::pastaDoCaminho(const QString& caminho) {
    // Scans from the end for the last separator. "C:\dados\a.dbf" cuts after "dados\", "C:a.dbf"
    // gives "C:", and "a.dbf" gives "".
    int corte = -1;
    for (int i = caminho.size() - 1; i >= 0; --i) {
        const QChar c = caminho.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('/')) {
            corte = i;
            break;
        }
    }
    // A drive colon ("C:file.dbf") counts as the end of a folder too; a colon elsewhere is part
    // of a name on this platform.
    if (corte < 1 && caminho.size() >= 2 && caminho.at(1) == QLatin1Char(':') && caminho.at(0).isLetter())
        corte = qMax(corte, 1);
    return caminho.left(corte + 1);
}

int TConexao::lerPorta(const QString& texto) {
    bool ok = false;
    // Surrounding spaces are ignored, so " 3051 " gives 3051; "" or "abc" gives portaPadrao.
    const int porta = texto.trimmed().toInt(&ok);
    return ok ? porta : portaPadrao;
}

bool TConexao::dbaseHabilitado(int tipoConversao) { return tipoConversao == tcOutrosArquivos; }

bool TConexao::grupoSqlVisivel(int tipoConversao, int tipoOrigem) {
    return tipoOrigem == toSql && tipoConversao == tcOutrosArquivos;
}

TOrigemEscolhida TConexao::origemEscolhida(int tipoOrigem, const QString& arquivo) {
    // An SQL source keeps the chosen path as it is and has no extension.
    if (tipoOrigem != toDBase) return {arquivo, QString()};
    const QString pasta = pastaDoCaminho(arquivo);
    const QString nome = arquivo.mid(pasta.size());
    // "/d/clientes.dbf" gives folder "/d/" and ".dbf"; a name with no dot gives an empty
    // extension.
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    return {pasta, ponto >= 0 ? nome.mid(ponto) : QString()};
}

void TConexao::desconectarTudo() {
    dm_.ZConexaoOrigem.disconnect();
    dm_.ZConexaoDestino.disconnect();
}

QString TConexao::comMotivo(const QString& mensagem, const std::exception& e) {
    // The fixed sentence first, as always; then which database and what is wrong with it, so the
    // technician does not have to guess among a path, a protocol, a user and a password.
    const auto* erro = dynamic_cast<const DbError*>(&e);
    // A DbError's own message is preferred to what().
    const QString motivo = erro ? erro->message().trimmed() : QString::fromUtf8(e.what()).trimmed();
    // A blank reason leaves the fixed sentence alone.
    return motivo.isEmpty() ? mensagem : mensagem + QStringLiteral("\n\n") + motivo;
}

bool TConexao::conectarBases(TDadosConexao& dados) {
    try {
        // Disconnected first so the new path takes effect on connect.
        dm_.ZConexaoDestino.disconnect();
        dm_.ZConexaoDestino.setDatabase(dados.destino);
        dm_.ZConexaoDestino.connect();
    } catch (const std::exception& e) {
        desconectarTudo();
        mensagens_.mostrarMensagem(comMotivo(mensagemDestino, e));
        return false;
    }

    if (dados.tipoOrigem == toSql) {
        try {
            // The destination opened above is closed again too, then reconnected after the source
            // below.
            desconectarTudo();
            dm_.ZConexaoOrigem.setDatabase(dados.origem);
            dm_.ZConexaoDestino.setDatabase(dados.destino);
            dm_.ZConexaoOrigem.setProtocol(dados.protocolo);
            dm_.ZConexaoOrigem.setHost(QStringLiteral("localhost"));
            dm_.ZConexaoOrigem.setUser(dados.usuario);
            dm_.ZConexaoOrigem.setPassword(dados.senha);
            // A port that is not a whole number falls back to 3050.
            dm_.ZConexaoOrigem.setPort(lerPorta(dados.porta));
            dm_.ZConexaoOrigem.connect();
            dm_.ZConexaoDestino.connect();
        } catch (const std::exception& e) {
            desconectarTudo();
            mensagens_.mostrarMensagem(comMotivo(mensagemOrigem, e));
            return false;
        }
        return true;
    }

    // A dBASE source is not opened here, and the destination stays connected.
    const QString pasta = pastaDBase(dados.origem);
    if (pasta.isEmpty()) {
        desconectarTudo();
        mensagens_.mostrarMensagem(mensagemPastaDBase.arg(dados.origem));
        return false;
    }
    // The caller's field is rewritten with the folder, separator included.
    dados.origem = pasta;
    dm_.definirPastaDBase(dados.origem);
    return true;
}

QString TConexao::pastaDBase(const QString& caminho) {
    const QFileInfo info(caminho);
    if (caminho.isEmpty()) return {};
    // A folder typed without its closing separator is that folder, not its parent.
    if (info.isDir()) {
        if (caminho.endsWith(QLatin1Char('/')) || caminho.endsWith(QLatin1Char('\\'))) return caminho;
        // The added separator follows the path's style: only backslashes give "\", as "C:\dados"
        // becomes "C:\dados\"; anything else gets "/".
        const bool invertida = caminho.contains(QLatin1Char('\\')) && !caminho.contains(QLatin1Char('/'));
        return caminho + (invertida ? QLatin1Char('\\') : QLatin1Char('/'));
    }
    // An existing file gives its folder, separator included.
    if (info.isFile()) return pastaDoCaminho(caminho);
    return {};
}
