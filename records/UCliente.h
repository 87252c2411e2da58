#pragma once

// A customer of Varejo R7: the row of CLIENTES, rendered with the UPDATEs of its additional data
// (CLI_ADICIONAIS) and addresses (CLI_ENDERECOS).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TClienteAdicionais;
class TClienteEnderecos;

class TCliente : public TBaseClass {
public:
    QString nomeClasse() const override { return QStringLiteral("TCliente"); }
    std::span<const TPropriedade> propriedades() const override;
    QString nomeTabela() const override { return UConstantes::tabelaClientes; }
    QString montarSelectMaxCodigo() const override;
    QString montarReinicioSequencia() const override;
    // Appends the UPDATE of CLI_ADICIONAIS / CLI_ENDERECOS for the sub-record's main code.
    void gerarUpdateAdicionais(const TClienteAdicionais& subregistro);
    void gerarUpdateEnderecos(const TClienteEnderecos& subregistro);

    int CODIGO() const { return CODIGO_; }
    void setCODIGO(int valor) { CODIGO_ = valor; }
    QString NOME() const { return NOME_; }
    void setNOME(const QString& valor);
    QString FANTASIA() const { return FANTASIA_; }
    void setFANTASIA(const QString& valor);
    QString CONTATO() const { return CONTATO_; }
    void setCONTATO(const QString& valor);
    // 12 digits or more: the CNPJ shape or empty; a shorter value goes to CPF. Sets FIS_JUR.
    QString CNPJ() const { return CNPJ_; }
    void setCNPJ(const QString& valor);
    // Up to 11 digits: the CPF shape or empty; a longer value goes to CNPJ. Sets FIS_JUR.
    QString CPF() const { return CPF_; }
    void setCPF(const QString& valor);
    QString IE() const { return IE_; }
    void setIE(const QString& valor) { IE_ = valor; }
    QString RG() const { return RG_; }
    void setRG(const QString& valor) { RG_ = valor; }
    QString UF() const { return UF_; }
    void setUF(const QString& valor) { UF_ = valor; }
    QString TELEFONE() const { return TELEFONE_; }
    void setTELEFONE(const QString& valor);
    QString FAX() const { return FAX_; }
    void setFAX(const QString& valor);
    QString CELULAR() const { return CELULAR_; }
    void setCELULAR(const QString& valor);
    int VENDEDOR() const { return VENDEDOR_; }
    void setVENDEDOR(int valor) { VENDEDOR_ = valor; }
    // Also sets CONCEDER_CREDITO: 1 for a positive limit, else 0.
    double LIMITE_CREDITO() const { return LIMITE_CREDITO_; }
    void setLIMITE_CREDITO(double valor);
    // 0 is stored as 1.
    int DIA_ACERTO() const { return DIA_ACERTO_; }
    void setDIA_ACERTO(int valor);
    QString OBSERVACOES() const { return OBSERVACOES_; }
    void setOBSERVACOES(const QString& valor) { OBSERVACOES_ = valor; }
    // F for a person, J for a company; an empty value is stored as F.
    QString FIS_JUR() const { return FIS_JUR_; }
    void setFIS_JUR(const QString& valor);
    QString TIPO() const { return QStringLiteral("C"); }
    void setTIPO(const QString&) {}
    int CONCEDER_CREDITO() const { return CONCEDER_CREDITO_; }
    void setCONCEDER_CREDITO(int valor) { CONCEDER_CREDITO_ = valor; }
    int ATIVO() const { return 1; }
    void setATIVO(int) {}
    int OPERADOR() const { return 0; }
    void setOPERADOR(int) {}
    QString listaTitulosAdicionais() const { return listaTitulosAdicionais_; }
    void setlistaTitulosAdicionais(const QString& valor) { listaTitulosAdicionais_ = valor; }
    QString listaDadosAdicionais() const { return listaDadosAdicionais_; }
    void setlistaDadosAdicionais(const QString& valor) { listaDadosAdicionais_ = valor; }

private:
    void atualizarFisJur();

    int CODIGO_ = 0;
    QString NOME_;
    QString FANTASIA_;
    QString CONTATO_;
    QString CNPJ_;
    QString CPF_;
    QString IE_;
    QString RG_;
    QString UF_;
    QString TELEFONE_;
    QString FAX_;
    QString CELULAR_;
    int VENDEDOR_ = 0;
    double LIMITE_CREDITO_ = 0;
    int DIA_ACERTO_ = 0;
    QString OBSERVACOES_;
    QString FIS_JUR_;
    int CONCEDER_CREDITO_ = 0;
    QString listaTitulosAdicionais_;
    QString listaDadosAdicionais_;
};
