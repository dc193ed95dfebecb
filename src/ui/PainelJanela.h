#pragma once

#include "context/Painel.h"

#include <optional>

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

class PaginaConexao;
class PaginaProblemas;
class PaginaTodos;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

// The window's face for the runs: log lines in Memo1, problems in MProblemas, the gauges,
// LFtp and LSituacao, modal boxes over the window, and the account of the connection boxes.
//
// A run reports every record, and drawing the window that often costs far more than the run
// itself. So the log lines are kept and added to Memo1 in one block, and the gauges and labels
// set to their latest value, at most every IntervaloMostra: at the next report or event
// processing after it, or once the event loop is free. Nothing is dropped: a box, the end of a
// run and descarrega() show all that is pending first.
class PainelJanela : public Painel
{
public:
    // The window's bottom strip.
    struct Rodape
    {
        QPlainTextEdit *Memo1;
        QProgressBar *Gauge1;
        QProgressBar *Gauge2;
        QLabel *LFtp;
    };

    // How often what a run reports reaches the screen, and how often it lets the window answer.
    static constexpr int IntervaloMostra = 150;
    static constexpr int IntervaloEventos = 50;

    PainelJanela(QWidget &janela, const Rodape &rodape, PaginaProblemas &problemas,
                 PaginaTodos &todos, const PaginaConexao &conexao);

    void adicionaLog(const QString &linha) override;
    void limpaLog() override;
    void adicionaProblema(const QString &linha) override;
    void setProgressoRegistrosMaximo(qint64 maximo) override;
    void setProgressoRegistros(qint64 posicao) override;
    void setProgressoAgentesMaximo(qint64 maximo) override;
    void setProgressoAgentes(qint64 posicao) override;
    void setPosicaoTransferencia(const QString &texto) override;
    void setSituacao(const QString &texto) override;
    void mensagem(const QString &texto, const QString &titulo, Icone icone) override;
    ContaFtp contaFtp() const override;
    void processaEventos() override;

    // Shows at once whatever is pending: the log lines not yet in Memo1, the latest gauges
    // and labels.
    void descarrega();
    // A run of the window ended: all it reported is shown, and the next run's first call to
    // processaEventos() lets the window answer whatever came meanwhile.
    void execucaoTerminou();

private:
    // A gauge counts in int; a transfer of more than 2 GB is shown to scale.
    struct Escala
    {
        qint64 maximo = 100;
        qint64 posicao = 0;
        bool pendente = false;
    };
    static void mostra(QProgressBar *gauge, Escala &escala);
    // Something changed: shown now if the last showing is old enough, else soon.
    void mudou();

    QWidget &m_janela;
    Rodape m_rodape;
    PaginaProblemas &m_problemas;
    PaginaTodos &m_todos;
    const PaginaConexao &m_conexao;
    Escala m_gauge1;
    Escala m_gauge2;
    QStringList m_linhas;
    std::optional<QString> m_lftp;
    std::optional<QString> m_situacao;
    QElapsedTimer m_ultimaMostra;
    QElapsedTimer m_ultimosEventos;
    // Shows what is left once the event loop turns after a quiet stretch.
    QTimer m_restante;
};
