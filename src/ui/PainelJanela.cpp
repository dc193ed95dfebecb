/*
 * Forwards what a run reports to the widgets that show it: log lines and the transfer position to
 * the bottom strip, problems and the current agent to their pages, messages to a modal box. Each
 * gauge keeps its maximum and position in 64 bits, and a change to either redraws the bar from the
 * pair.
 */
#include "ui/PainelJanela.h"

#include "ui/CaixaMensagem.h"
#include "ui/PaginaConexao.h"
#include "ui/PaginaProblemas.h"
#include "ui/PaginaTodos.h"

#include <limits>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

void PainelJanela::adicionaLog(const QString &linha)
{
    m_rodape.Memo1->appendPlainText(linha);
}

void PainelJanela::limpaLog()
{
    m_rodape.Memo1->clear();
}

void PainelJanela::adicionaProblema(const QString &linha)
{
    m_problemas.adicionaProblema(linha);
}

void PainelJanela::mostra(QProgressBar *gauge, const Escala &escala)
{
    constexpr qint64 limite = std::numeric_limits<int>::max();
    const qint64 maximo = qMax<qint64>(escala.maximo, 0);
    // Both numbers are divided by the same value, so the proportion holds. For a maximum of
    // 5,000,000,000 the divisor is 5,000,000,000 / 2,147,483,647 + 1 = 3: the bar runs to
    // 1,666,666,666, and position 2,500,000,000 shows as 833,333,333, half way.
    const qint64 divisor = maximo > limite ? maximo / limite + 1 : 1;
    gauge->setMaximum(static_cast<int>(maximo / divisor));
    gauge->setValue(static_cast<int>(qBound<qint64>(0, escala.posicao, maximo) / divisor));
}

void PainelJanela::setProgressoRegistrosMaximo(qint64 maximo)
{
    m_gauge1.maximo = maximo;
    mostra(m_rodape.Gauge1, m_gauge1);
}

void PainelJanela::setProgressoRegistros(qint64 posicao)
{
    m_gauge1.posicao = posicao;
    mostra(m_rodape.Gauge1, m_gauge1);
}

void PainelJanela::setProgressoAgentesMaximo(qint64 maximo)
{
    m_gauge2.maximo = maximo;
    mostra(m_rodape.Gauge2, m_gauge2);
}

void PainelJanela::setProgressoAgentes(qint64 posicao)
{
    m_gauge2.posicao = posicao;
    mostra(m_rodape.Gauge2, m_gauge2);
}

void PainelJanela::setPosicaoTransferencia(const QString &texto)
{
    m_rodape.LFtp->setText(texto);
    m_rodape.LFtp->repaint();
}

void PainelJanela::setSituacao(const QString &texto)
{
    m_todos.setSituacao(texto);
}

void PainelJanela::mensagem(const QString &texto, const QString &titulo, Icone icone)
{
    CaixaMensagem::mostra(&m_janela, texto, titulo, icone);
}

ContaFtp PainelJanela::contaFtp() const
{
    return m_conexao.contaFtp();
}

void PainelJanela::processaEventos()
{
    // Pending clicks and timers are handled inside this call, so their handlers can run in the
    // middle of the caller's work.
    QCoreApplication::processEvents();
}
