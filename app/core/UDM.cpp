/*
 * Builds the data module once. Each query and script is bound to its connection, and dsOrigem
 * starts on zQueryOrigem. The source gets Firebird defaults, and the destination takes its
 * protocol, host, port, user and password from the settings. The dBASE connection gets its
 * protocol and code page, and its folder is set later.
 */
#include "app/core/UDM.h"

#include "platform/UConfiguracoes.h"

TDM::TDM()
    : zQueryOrigem(&ZConexaoOrigem),
      ZQueryDestino(&ZConexaoDestino),
      ZSQLProcessorDestino(&ZConexaoDestino),
      zsqlProcessorOrigem(&ZConexaoOrigem),
      DbfQuery(&conexaoDBase),
      dsOrigem(&zQueryOrigem) {
    // Defaults only: conectarBases overwrites the source's protocol and port for an SQL source.
    ZConexaoOrigem.setProtocol(QStringLiteral("firebird-2.0"));
    ZConexaoOrigem.setPort(3050);

    const TConfiguracoes cfg = TConfiguracoes::carregar();
    ZConexaoDestino.setProtocol(QStringLiteral("firebird-2.0"));
    ZConexaoDestino.setHost(cfg.hostDestino);
    ZConexaoDestino.setPort(cfg.portaDestino);
    ZConexaoDestino.setUser(cfg.usuarioDestino);
    ZConexaoDestino.setPassword(cfg.senhaDestino);

    conexaoDBase.setProtocol(QStringLiteral("dbase"));
    conexaoDBase.setCharset(cfg.paginaCodigoDBase);
}

void TDM::definirPastaDBase(const QString& pasta) {
    // Closed and disconnected so the next garantirDBase connects to the new folder.
    DbfQuery.close();
    conexaoDBase.disconnect();
    conexaoDBase.setDatabase(pasta);
}

void TDM::garantirDBase() {
    if (!conexaoDBase.isConnected()) conexaoDBase.connect();
}
