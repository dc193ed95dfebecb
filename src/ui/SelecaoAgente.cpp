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
    if (!m_contexto.tomaMarca(marca, u"escolha do profissional"_s)) {
        // Left as typed, the code would be exported under the card still shown.
        voltaAoAgenteMostrado();
        return;
    }

    const std::optional<Agente> agente = agenteDoCodigo();
    const bool achou = agente && !agente->nome.isEmpty();
    if (achou)
        mostraAgente(*agente);
    marca.reset();

    if (!achou) {
        m_contexto.mensagem(u"Codigo não cadastrado"_s, QString(), Painel::Icone::Erro);
        ECodProfissional->setFocus();
    }
}

void PaginaUnico::mostraAgente(const Agente &agente)
{
    LNomeProfissional->setText(agente.nome);
    LCns->setText(agente.cns);
    m_codigoMostrado = ECodProfissional->text();
    // A fresh copy of the working database under the agent's file name, which the mobile
    // connection now points at.
    CopiaBancoAgente(m_contexto.DM(), agente.cns);
    emit agenteEscolhido();
}

void PaginaUnico::voltaAoAgenteMostrado()
{
    ECodProfissional->setText(m_codigoMostrado);
    if (!m_codigoMostrado.isEmpty())
        return;
    LNomeProfissional->clear();
    LCns->clear();
    habilitaComandos(false);
}

std::optional<Agente> PaginaUnico::agenteDoCodigo()
{
    TDM &dm = m_contexto.DM();
    try {
        dm.reconectaHost();
        dm.IBTransaction.restart();
        std::optional<Agente> agente = LocalizaAgente(dm.IBQuery1, ECodProfissional->text());
        dm.IBTransaction.rollbackQuietly();
        return agente;
    } catch (...) {
        dm.IBTransaction.rollbackQuietly();
        throw;
    }
}

std::optional<Agente> PaginaUnico::agenteConferido()
{
    const std::optional<Agente> agente = agenteDoCodigo();
    if (!agente || agente->nome.isEmpty()) {
        m_contexto.mensagem(u"Codigo não cadastrado"_s, QString(), Painel::Icone::Erro);
        ECodProfissional->setFocus();
        return std::nullopt;
    }
    // The file is named by the card: a card or name changed on the host since the agent was
    // chosen, or a code that is not the one shown, is shown first and never sent under
    // another agent's name.
    if (ECodProfissional->text() != m_codigoMostrado || agente->nome != LNomeProfissional->text() ||
        agente->cns != LCns->text()) {
        mostraAgente(*agente);
        m_contexto.mensagem(u"Os dados do ACS mudaram no Quelo e a tela foi atualizada. Confira o "
                            u"nome e o cartão e clique de novo."_s,
                            QString(), Painel::Icone::Aviso);
        return std::nullopt;
    }
    return agente;
}

bool PaginaUnico::preparaProcura()
{
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"procura do profissional"_s))
        return false;
    m_contexto.DM().reconectaHost();
    TFProcura &procura = m_contexto.FProcura();
    procura.IBTProcura.restart();
    procura.IBQProcura.close();
    procura.DBLookupListBox1->reinicia();
    procura.IBQProcura.clearSql();
    procura.IBQProcura.sql()
        // An agent without a card is listed by his name alone.
        << u"select codigo, nome || coalesce('  -  ' || cns, '') as campo from profissionais"_s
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
