#pragma once

#include "context/Painel.h"

class PaginaConexao;
class PaginaProblemas;
class PaginaTodos;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

// The window's face for the runs: log lines in Memo1, problems in MProblemas, the gauges,
// LFtp and LSituacao, modal boxes over the window, and the account of the connection boxes.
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

    PainelJanela(QWidget &janela, const Rodape &rodape, PaginaProblemas &problemas,
                 PaginaTodos &todos, const PaginaConexao &conexao)
        : m_janela(janela), m_rodape(rodape), m_problemas(problemas), m_todos(todos),
          m_conexao(conexao)
    {}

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

private:
    // A gauge counts in int; a transfer of more than 2 GB is shown to scale.
    struct Escala
    {
        qint64 maximo = 100;
        qint64 posicao = 0;
    };
    static void mostra(QProgressBar *gauge, const Escala &escala);

    QWidget &m_janela;
    Rodape m_rodape;
    PaginaProblemas &m_problemas;
    PaginaTodos &m_todos;
    const PaginaConexao &m_conexao;
    Escala m_gauge1;
    Escala m_gauge2;
};
