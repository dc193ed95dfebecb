// Choosing the agent: by code or with the search dialog, the agent's copy of the working
// mobile database, and the date fields.
#include "base/Regional.h"
#include "context/Agente.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "mobile/CopiaAgente.h"
#include "ui/CaixaMensagem.h"
#include "ui/ContextoJanela.h"
#include "ui/FProcura.h"
#include "ui/ListaConsulta.h"
#include "ui/MaskEdit.h"
#include "ui/PaginaUnico.h"
#include "ui/RelatorioErros.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

void PaginaUnico::ECodProfissionalExit()
{
    if (ECodProfissional->text().isEmpty() || m_saindoDoCodigo)
        return;
    const QScopedValueRollback saindo(m_saindoDoCodigo, true);
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"escolha do profissional"_s))
        return;

    TDM &dm = m_contexto.DM();
    bool achou = false;
    try {
        dm.IBTransaction.restart();
        const std::optional<Agente> agente = LocalizaAgente(dm.IBQuery1, ECodProfissional->text());
        if (agente && !agente->nome.isEmpty()) {
            LNomeProfissional->setText(agente->nome);
            LCns->setText(agente->cns);
            // A fresh copy of the working database under the agent's file name, which the
            // mobile connection now points at.
            CopiaBancoAgente(dm, agente->cns);
            emit agenteEscolhido();
            achou = true;
        }
        dm.IBTransaction.rollbackQuietly();
    } catch (...) {
        dm.IBTransaction.rollbackQuietly();
        throw;
    }
    marca.reset();

    if (!achou) {
        m_contexto.mensagem(u"Codigo não cadastrado"_s, QString(), Painel::Icone::Erro);
        ECodProfissional->setFocus();
    }
}

bool PaginaUnico::preparaProcura()
{
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"procura do profissional"_s))
        return false;
    TFProcura &procura = m_contexto.FProcura();
    procura.IBTProcura.restart();
    procura.IBQProcura.close();
    procura.DBLookupListBox1->reinicia();
    procura.IBQProcura.clearSql();
    procura.IBQProcura.sql()
        << u"select codigo, nome || '  -  ' || cns as campo from profissionais"_s
        << u"where SincronizarTablet = 'Sim' and upper(nome) like :pdes and datadesativado is "
           u"null order by nome"_s;
    procura.DBLookupListBox1->setListField(u"codigo;campo"_s);
    procura.DBLookupListBox1->setKeyField(u"codigo"_s);
    procura.IBQProcura.paramByName(u"pdes"_s).setAsString(u"%"_s);
    procura.IBQProcura.open();
    return true;
}

void PaginaUnico::SPProfissionalClick()
{
    TFProcura &procura = m_contexto.FProcura();
    try {
        // The mark is held while the search is set up, not while the operator looks: a
        // scheduled run may start meanwhile, and the dialog reads in its own transaction.
        if (!preparaProcura())
            return;
        procura.exec();
        if (!procura.ProcuraRetorno.isEmpty()) {
            ECodProfissional->setFocus();
            ECodProfissional->setText(procura.ProcuraRetorno);
            ECodProfissionalExit();
        }
        procura.IBTProcura.rollbackQuietly();
    } catch (const std::exception &e) {
        procura.IBTProcura.rollbackQuietly();
        CaixaMensagem::mostra(nullptr, TextoDoErro(e), u"Erro, verifique os dados digitados"_s,
                              Painel::Icone::Erro);
    }
}

void PaginaUnico::ajustaData(MaskEdit *campo)
{
    // Read as day/month/year whatever blanks were left among the digits, and written back
    // in full; anything that is no date (the blank mask too) empties the field.
    QString texto = campo->texto();
    texto.remove(u' ');
    const QDate dia = textoParaData(texto);
    campo->setText(dia.isValid() ? dataParaTexto(dia) : QString());
}

void PaginaUnico::MEDataInicialExit()
{
    ajustaData(MEDataInicial);
}

void PaginaUnico::MEDataFinalExit()
{
    ajustaData(MEDataFinal);
}
