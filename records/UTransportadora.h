/*
 * Declares the carrier record. Most columns are plain fields; the phone and document setters
 * reshape their input, ATIVO is fixed at 1, and the private atualizarFisJur keeps FIS_JUR in step
 * with the documents. CPF and CNPJ share one routing, so setting either may change the other field
 * and FIS_JUR.
 */
#pragma once

// A carrier of Varejo R7 (TRANSPORTADORA).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

// All 27 columns declared here, ATIVO included, are listed in propriedades() beside those of the
// base class.
class TTransportadora : public TBaseClass {
public:
    QString nomeClasse() const override { return QStringLiteral("TTransportadora"); }
    std::span<const TPropriedade> propriedades() const override;
    // nomeTabela, the SQL builders and the change notes in the .cpp all use the same
    // tabelaTransportadora constant.
    QString nomeTabela() const override { return UConstantes::tabelaTransportadora; }
    QString montarSelectMaxCodigo() const override;
    QString montarReinicioSequencia() const override;

    int CODIGO() const { return CODIGO_; }
    // There is no check: any int, negative included, is stored.
    void setCODIGO(int valor) { CODIGO_ = valor; }
    QString NOME() const { return NOME_; }
    void setNOME(const QString& valor) { NOME_ = valor; }
    QString ENDERECO() const { return ENDERECO_; }
    void setENDERECO(const QString& valor) { ENDERECO_ = valor; }
    QString CIDADE() const { return CIDADE_; }
    void setCIDADE(const QString& valor) { CIDADE_ = valor; }
    QString BAIRRO() const { return BAIRRO_; }
    void setBAIRRO(const QString& valor) { BAIRRO_ = valor; }
    QString COMPLEMENTO() const { return COMPLEMENTO_; }
    void setCOMPLEMENTO(const QString& valor) { COMPLEMENTO_ = valor; }
    QString UF() const { return UF_; }
    void setUF(const QString& valor) { UF_ = valor; }
    QString TELEFONE() const { return TELEFONE_; }
    // Stores the value as formatarTelefone reshapes it, which may be empty; CELULAR and FAX do the
    // same.
    void setTELEFONE(const QString& valor);
    // 12 digits or more: the CNPJ shape or empty; a shorter value goes to CPF. Sets FIS_JUR.
    QString CNPJ() const { return CNPJ_; }
    void setCNPJ(const QString& valor);
    QString IE() const { return IE_; }
    void setIE(const QString& valor) { IE_ = valor; }
    QString PLACA() const { return PLACA_; }
    void setPLACA(const QString& valor) { PLACA_ = valor; }
    QString OBS() const { return OBS_; }
    void setOBS(const QString& valor) { OBS_ = valor; }
    QString RESPONSAVEL() const { return RESPONSAVEL_; }
    void setRESPONSAVEL(const QString& valor) { RESPONSAVEL_ = valor; }
    QString CELULAR() const { return CELULAR_; }
    void setCELULAR(const QString& valor);
    QString FAX() const { return FAX_; }
    void setFAX(const QString& valor);
    QString SITE() const { return SITE_; }
    void setSITE(const QString& valor) { SITE_ = valor; }
    QString EMAIL() const { return EMAIL_; }
    void setEMAIL(const QString& valor) { EMAIL_ = valor; }
    QDateTime DATA_CADASTRO() const { return DATA_CADASTRO_; }
    // Stored as given, with no check that the date is valid or filled.
    void setDATA_CADASTRO(const QDateTime& valor) { DATA_CADASTRO_ = valor; }
    QString CEP() const { return CEP_; }
    void setCEP(const QString& valor) { CEP_ = valor; }
    QString UF_PLACA() const { return UF_PLACA_; }
    void setUF_PLACA(const QString& valor) { UF_PLACA_ = valor; }
    // Up to 11 digits: the CPF shape or empty; a longer value goes to CNPJ. Sets FIS_JUR.
    QString CPF() const { return CPF_; }
    void setCPF(const QString& valor);
    QString RG() const { return RG_; }
    void setRG(const QString& valor) { RG_ = valor; }
    QString NUMERO() const { return NUMERO_; }
    void setNUMERO(const QString& valor) { NUMERO_ = valor; }
    QString PAIS() const { return PAIS_; }
    void setPAIS(const QString& valor) { PAIS_ = valor; }
    QString ANTT() const { return ANTT_; }
    void setANTT(const QString& valor) { ANTT_ = valor; }
    // Every carrier reads as active, and any value set is discarded.
    int ATIVO() const { return 1; }
    void setATIVO(int) {}
    // F for a person, J for a company; an empty value is stored as F.
    QString FIS_JUR() const { return FIS_JUR_; }
    void setFIS_JUR(const QString& valor);

private:
    // Called after each document setter; only a change from a non-J value to J is noted.
    void atualizarFisJur();

    int CODIGO_ = 0;
    QString NOME_;
    QString ENDERECO_;
    QString CIDADE_;
    QString BAIRRO_;
    QString COMPLEMENTO_;
    QString UF_;
    QString TELEFONE_;
    // Like CPF_, this is written only through guardarDocumento, so a text given to setCNPJ may
    // land in CPF_ instead.
    QString CNPJ_;
    QString IE_;
    QString PLACA_;
    QString OBS_;
    QString RESPONSAVEL_;
    QString CELULAR_;
    QString FAX_;
    QString SITE_;
    QString EMAIL_;
    // Default-constructed, so it holds an invalid QDateTime until setDATA_CADASTRO runs.
    QDateTime DATA_CADASTRO_;
    QString CEP_;
    QString UF_PLACA_;
    QString CPF_;
    QString RG_;
    QString NUMERO_;
    QString PAIS_;
    QString ANTT_;
    // Empty until one of setFIS_JUR, setCPF or setCNPJ runs; after any of them it is never empty.
    QString FIS_JUR_;
};
