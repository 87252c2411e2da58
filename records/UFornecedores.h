/*
 * Declares the supplier record as a TBaseClass with a getter and setter pair for each column of
 * FORNECEDORES. CNPJ, CPF, the phones and DIA_ACERTO have normalising setters in the .cpp. ATIVO,
 * OPERADOR and the four money totals are fixed and drop what they are given. The sub-record types
 * are only forward-declared and taken by reference, so code that passes them must include their
 * headers.
 */
#pragma once

// A supplier of Varejo R7 (FORNECEDORES), rendered with the UPDATEs of its additional data
// (FOR_ADICIONAIS) and address (FOR_ENDERECOS).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TFornecedorAdicionais;
class TFornecedorEnderecos;

class TFornecedores : public TBaseClass {
public:
    QString nomeClasse() const override { return QStringLiteral("TFornecedores"); }
    std::span<const TPropriedade> propriedades() const override;
    QString nomeTabela() const override { return UConstantes::tabelaFornecedores; }
    QString montarSelectMaxCodigo() const override;
    QString montarReinicioSequencia() const override;
    void gerarUpdateAdicionais(const TFornecedorAdicionais& subregistro);
    void gerarUpdateEnderecos(const TFornecedorEnderecos& subregistro);

    int CODIGO() const { return CODIGO_; }
    void setCODIGO(int valor) { CODIGO_ = valor; }
    QString NOME() const { return NOME_; }
    void setNOME(const QString& valor) { NOME_ = valor; }
    QString FANTASIA() const { return FANTASIA_; }
    void setFANTASIA(const QString& valor) { FANTASIA_ = valor; }
    QString CONTATO() const { return CONTATO_; }
    void setCONTATO(const QString& valor) { CONTATO_ = valor; }
    // 12 digits or more: the CNPJ shape or empty; a shorter value goes to CPF.
    QString CNPJ() const { return CNPJ_; }
    void setCNPJ(const QString& valor);
    // Up to 11 digits: the CPF shape or empty; a longer value goes to CNPJ.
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
    // 0 is stored as 1.
    int DIA_ACERTO() const { return DIA_ACERTO_; }
    void setDIA_ACERTO(int valor);
    QString OBSERVACOES() const { return OBSERVACOES_; }
    void setOBSERVACOES(const QString& valor) { OBSERVACOES_ = valor; }
    // Every supplier is written active, with operator 0 and zero payable, overdue, paid and
    // interest totals.
    int ATIVO() const { return 1; }
    void setATIVO(int) {}
    int OPERADOR() const { return 0; }
    void setOPERADOR(int) {}
    double A_PAGAR() const { return 0.0; }
    void setA_PAGAR(double) {}
    double ATRASADO() const { return 0.0; }
    void setATRASADO(double) {}
    double PAGO() const { return 0.0; }
    void setPAGO(double) {}
    double JUROS() const { return 0.0; }
    void setJUROS(double) {}
    // Both lists are stored as given; nothing here splits them or checks them against each other.
    QString listaTitulosAdicionais() const { return listaTitulosAdicionais_; }
    void setlistaTitulosAdicionais(const QString& valor) { listaTitulosAdicionais_ = valor; }
    QString listaDadosAdicionais() const { return listaDadosAdicionais_; }
    void setlistaDadosAdicionais(const QString& valor) { listaDadosAdicionais_ = valor; }

private:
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
    // Starts at 0, and the setter turns 0 into 1, so 0 remains only when the setter never runs.
    int DIA_ACERTO_ = 0;
    QString OBSERVACOES_;
    QString listaTitulosAdicionais_;
    QString listaDadosAdicionais_;
};
