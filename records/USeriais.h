#pragma once

// A serial number of Varejo R7 (SERIAL). The column is written Serial, as the table declares it.

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TSeriais : public TBaseClass {
public:
    // The association set carries the script that runs after a successful batch import.
    TSeriais();
    QString nomeClasse() const override { return QStringLiteral("TSeriais"); }
    std::span<const TPropriedade> propriedades() const override;
    QString nomeTabela() const override { return UConstantes::tabelaSeriais; }
    QString montarSelectMaxCodigo() const override;
    QString montarReinicioSequencia() const override;

    int CODIGO() const { return CODIGO_; }
    void setCODIGO(int valor) { CODIGO_ = valor; }
    QString Serial() const { return Serial_; }
    void setSerial(const QString& valor) { Serial_ = valor; }
    int GRUPO() const { return GRUPO_; }
    void setGRUPO(int valor) { GRUPO_ = valor; }

private:
    int CODIGO_ = 0;
    QString Serial_;
    int GRUPO_ = 0;
};
