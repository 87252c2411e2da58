#include "records/UCliente.h"

#include "records/UClienteAdicionais.h"
#include "records/UClienteEnderecos.h"
#include "records/UFuncoes.h"

std::span<const TPropriedade> TCliente::propriedades() const
{
    static const std::vector<TPropriedade> tabela = juntarPropriedades(TBaseClass::propriedadesBase(), {
        TRANSMUTA_PROPRIEDADE(TCliente, CODIGO),
        TRANSMUTA_PROPRIEDADE(TCliente, NOME),
        TRANSMUTA_PROPRIEDADE(TCliente, FANTASIA),
        TRANSMUTA_PROPRIEDADE(TCliente, CONTATO),
        TRANSMUTA_PROPRIEDADE(TCliente, CNPJ),
        TRANSMUTA_PROPRIEDADE(TCliente, CPF),
        TRANSMUTA_PROPRIEDADE(TCliente, IE),
        TRANSMUTA_PROPRIEDADE(TCliente, RG),
        TRANSMUTA_PROPRIEDADE(TCliente, UF),
        TRANSMUTA_PROPRIEDADE(TCliente, TELEFONE),
        TRANSMUTA_PROPRIEDADE(TCliente, FAX),
        TRANSMUTA_PROPRIEDADE(TCliente, CELULAR),
        TRANSMUTA_PROPRIEDADE(TCliente, VENDEDOR),
        TRANSMUTA_PROPRIEDADE(TCliente, LIMITE_CREDITO),
        TRANSMUTA_PROPRIEDADE(TCliente, DIA_ACERTO),
        TRANSMUTA_PROPRIEDADE(TCliente, OBSERVACOES),
        TRANSMUTA_PROPRIEDADE(TCliente, FIS_JUR),
        TRANSMUTA_PROPRIEDADE(TCliente, TIPO),
        TRANSMUTA_PROPRIEDADE(TCliente, CONCEDER_CREDITO),
        TRANSMUTA_PROPRIEDADE(TCliente, ATIVO),
        TRANSMUTA_PROPRIEDADE(TCliente, OPERADOR),
        TRANSMUTA_PROPRIEDADE(TCliente, listaTitulosAdicionais),
        TRANSMUTA_PROPRIEDADE(TCliente, listaDadosAdicionais),
    });
    return tabela;
}

void TCliente::setNOME(const QString& valor)
{
    NOME_ = valor.left(UConstantes::tamanhoNomeCliente);
}

void TCliente::setFANTASIA(const QString& valor)
{
    FANTASIA_ = valor.left(UConstantes::tamanhoFantasiaCliente);
}

void TCliente::setCONTATO(const QString& valor)
{
    CONTATO_ = valor.left(UConstantes::tamanhoContatoCliente);
}

void TCliente::setCNPJ(const QString& valor)
{
    guardarDocumento(valor, CPF_, CNPJ_);
    atualizarFisJur();
}

void TCliente::setCPF(const QString& valor)
{
    guardarDocumento(valor, CPF_, CNPJ_);
    atualizarFisJur();
}

void TCliente::setTELEFONE(const QString& valor)
{
    TELEFONE_ = formatarTelefone(valor);
}

void TCliente::setFAX(const QString& valor)
{
    FAX_ = formatarTelefone(valor);
}

void TCliente::setCELULAR(const QString& valor)
{
    CELULAR_ = formatarTelefone(valor);
}

void TCliente::setLIMITE_CREDITO(double valor)
{
    LIMITE_CREDITO_ = valor;
    setCONCEDER_CREDITO(valor > 0 ? 1 : 0);
}

void TCliente::setDIA_ACERTO(int valor)
{
    DIA_ACERTO_ = valor == 0 ? 1 : valor;
}

void TCliente::setFIS_JUR(const QString& valor)
{
    FIS_JUR_ = valor.isEmpty() ? QStringLiteral("F") : valor;
}

void TCliente::atualizarFisJur()
{
    // A stored CNPJ makes a company; anything else a person.
    setFIS_JUR(CNPJ_.isEmpty() ? QStringLiteral("F") : QStringLiteral("J"));
}

void TCliente::gerarUpdateAdicionais(const TClienteAdicionais& subregistro)
{
    acrescentarUpdate(UConstantes::tabelaClientesAdicionais, subregistro);
}

void TCliente::gerarUpdateEnderecos(const TClienteEnderecos& subregistro)
{
    acrescentarUpdate(UConstantes::tabelaClientesEnderecos, subregistro);
}

QString TCliente::montarSelectMaxCodigo() const
{
    return QStringLiteral("select max(codigo) from ") + UConstantes::tabelaClientes;
}

QString TCliente::montarReinicioSequencia() const
{
    return QStringLiteral("ALTER SEQUENCE gen_clientes RESTART WITH ");
}
