#pragma once

#include "base/Relogio.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "context/ParametrosMobile.h"

#include <exception>
#include <functional>
#include <optional>

#include <QObject>

class PainelJanela;
class QWidget;
class TDM;
class TFProcura;

// What the pages, the tray and the schedule of the main window work with: the data module
// and the search dialog, the window as the engine's operator interface, the settings as the
// controls show them, the clock, the one-operation mark, the window's boxes and the report of
// an error a handler lets escape.
class ContextoJanela
{
public:
    // `janela` owns the boxes; `parametros` reads the settings off the window's controls.
    ContextoJanela(QWidget &janela, std::function<ParametrosMobile()> parametros);
    ContextoJanela(const ContextoJanela &) = delete;
    ContextoJanela &operator=(const ContextoJanela &) = delete;

    // The operator interface is made over the pages, which are made with this context.
    void conecta(PainelJanela &painel);
    // The data module and the search dialog are created after the window.
    void conecta(TDM &dm, TFProcura &procura);
    bool conectado() const { return m_dm != nullptr; }

    TDM &DM() const;
    TFProcura &FProcura() const;
    Painel &painel() const;
    ParametrosMobile parametrosDosControles() const { return m_parametros(); }

    // The clock the batch run and its schedule read (tests hand in their own).
    const Relogio &relogio() const { return m_relogio; }
    void setRelogio(Relogio relogio) { m_relogio = std::move(relogio); }

    // Runs a handler: an error that escapes it has the host transaction rolled back and
    // reaches the application's error report.
    template <typename F> void executa(F &&handler) const;
    // Runs `handler` through executa() whenever `emissor` sends `sinal`, while `dono` lives.
    template <typename Emissor, typename Sinal, typename F>
    void liga(Emissor *emissor, Sinal sinal, QObject *dono, F handler) const;

    // A handler that works on the data module takes the program's one-operation mark first
    // (with the settings folder's lock for the runs that work its files and the FTP server).
    // While another operation holds it, here or in another process, the operator is told to
    // wait ("Aguarde: já há uma operação em andamento (...)") and false comes back; nothing is
    // started.
    bool
    tomaMarca(std::optional<OperacaoEmAndamento> &marca, const QString &descricao,
              OperacaoEmAndamento::Alcance alcance = OperacaoEmAndamento::Alcance::Processo) const;

    // A box over the window, after the log lines the runs left pending.
    void mensagem(const QString &texto, const QString &titulo, Painel::Icone icone) const;
    // A plain box, as the commands show their messages.
    void mensagem(const QString &texto) const;
    // The box of a failed database step: the error's text, "Erro, verifique os dados
    // digitados." and the error icon.
    void mostraErroDigitado(const QString &texto) const;

    // Saves the settings on screen with `grava` under the mark; a failure is shown as a
    // failed database step.
    void gravaParametros(void (*grava)(TDM &, const ParametrosMobile &),
                         const QString &descricao) const;

    // The window's runs (the single-agent export and import, the batch run, the re-import of a
    // kept copy) call this when they end, however they end. What aoTerminarExecucao set runs
    // once the event loop has control again: after the run's error report, its mark released.
    // Everything the run reported is on screen by then.
    void execucaoTerminou() const;
    void aoTerminarExecucao(std::function<void()> acao) { m_aoTerminar = std::move(acao); }

    // Rolls back what is left in the host transaction, quietly: the error being handled is
    // what the operator must see, not a second one from the same broken connection.
    void desfazTransacaoHost() const;

private:
    void relataErro(const std::exception &erro) const;

    QWidget &m_janela;
    std::function<ParametrosMobile()> m_parametros;
    PainelJanela *m_painel = nullptr;
    TDM *m_dm = nullptr;
    TFProcura *m_procura = nullptr;
    Relogio m_relogio = RelogioDoSistema;
    std::function<void()> m_aoTerminar;
};

template <typename F> void ContextoJanela::executa(F &&handler) const
{
    try {
        handler();
    } catch (const std::exception &e) {
        relataErro(e);
    }
}

template <typename Emissor, typename Sinal, typename F>
void ContextoJanela::liga(Emissor *emissor, Sinal sinal, QObject *dono, F handler) const
{
    QObject::connect(emissor, sinal, dono, [this, handler] { executa(handler); });
}
