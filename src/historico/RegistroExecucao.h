#pragma once

#include "base/Erro.h"
#include "base/Relogio.h"
#include "context/Resultado.h"
#include "historico/Execucao.h"

#include <exception>

#include <QList>

class Configuracao;
class Painel;

// Puts one run of one agent into the history when it ends, however it ends: the window, the
// tray, the schedule and the commands all run the same functions, which each hold one. Writing
// the history never fails the run: a failure is one line of the run's log.
class RegistroExecucao
{
public:
    RegistroExecucao(const Configuracao &configuracao, Painel &painel, TipoExecucao tipo,
                     const QString &cartao, Relogio relogio = RelogioDoSistema);
    RegistroExecucao(const RegistroExecucao &) = delete;
    RegistroExecucao &operator=(const RegistroExecucao &) = delete;

    // What the run fills in as it goes: counts, records set aside, the received copy.
    Execucao &execucao() { return m_execucao; }

    // Runs `corpo` (which returns the run's Resultado) and keeps the run with its result; an
    // error that leaves it is kept as a failure with its text, and goes on to the caller. A
    // result still pending is kept once it concludes; runs that end meanwhile are kept after
    // it, so the history has them in the order they were run.
    template <typename Corpo> Resultado registra(Corpo &&corpo)
    {
        try {
            const Resultado resultado = corpo();
            if (resultado.pendente())
                adia(*resultado.pendencia());
            else
                conclui(resultado);
            return resultado;
        } catch (const std::exception &e) {
            conclui(Resultado::falha(MensagemDoErro(e)));
            throw;
        }
    }

private:
    void conclui(const Resultado &resultado);
    void adia(ResultadoPendente &pendencia);
    static void guarda(const Configuracao &configuracao, Painel &painel, const Execucao &execucao);
    static void esvaziaFila();

    const Configuracao &m_configuracao;
    Painel &m_painel;
    Relogio m_relogio;
    Execucao m_execucao;
};

// While one lives, every run of one agent that ends is also kept here, as the history got it:
// what a command sums up at its end, even when the history could not be written. One at a time.
class ColetaExecucoes
{
public:
    ColetaExecucoes();
    ~ColetaExecucoes();
    ColetaExecucoes(const ColetaExecucoes &) = delete;
    ColetaExecucoes &operator=(const ColetaExecucoes &) = delete;

    const QList<Execucao> &execucoes() const { return m_execucoes; }

private:
    friend class RegistroExecucao;
    QList<Execucao> m_execucoes;
};

// Keeps `execucao` in the settings folder's history and forgets the runs older than the
// deployment's days ([Historico] Dias). Never fails: returns the line for the run's log when
// something went wrong (empty when all went well).
QString GravaNoHistorico(const Configuracao &configuracao, const Execucao &execucao,
                         const QDateTime &agora);
