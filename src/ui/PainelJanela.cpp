/*
 * Collects what a run reports and draws it in batches. Most setters only store a value and call
 * mudou(), which either shows everything through descarrega() or leaves the rest to the timer
 * m_restante. That timer can fire only while events are processed, so processaEventos() checks the
 * interval itself as well. Problems skip this path and go straight to their page.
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

using namespace Qt::StringLiterals;

PainelJanela::PainelJanela(QWidget &janela, const Rodape &rodape, PaginaProblemas &problemas,
                           PaginaTodos &todos, const PaginaConexao &conexao)
    : m_janela(janela), m_rodape(rodape), m_problemas(problemas), m_todos(todos), m_conexao(conexao)
{
    m_restante.setSingleShot(true);
    QObject::connect(&m_restante, &QTimer::timeout, &janela, [this] { descarrega(); });
}

void PainelJanela::mudou()
{
    // The clock is invalid until the first showing, so the first report is drawn at once. Later, a
    // report 40 ms after a showing starts the timer for the remaining 110 ms; a timer already
    // running is aimed at that same moment and is left alone.
    if (!m_ultimaMostra.isValid() || m_ultimaMostra.hasExpired(IntervaloMostra))
        descarrega();
    else if (!m_restante.isActive())
        m_restante.start(
            static_cast<int>(qMax<qint64>(IntervaloMostra - m_ultimaMostra.elapsed(), 0)));
}

void PainelJanela::descarrega()
{
    m_restante.stop();
    m_ultimaMostra.start();
    if (!m_linhas.isEmpty()) {
        // One block, one layout of the pane: each line still becomes a line of its own.
        m_rodape.Memo1->appendPlainText(m_linhas.join(u'\n'));
        m_linhas.clear();
    }
    mostra(m_rodape.Gauge1, m_gauge1);
    mostra(m_rodape.Gauge2, m_gauge2);
    if (m_lftp) {
        m_rodape.LFtp->setText(*m_lftp);
        // Draws the label now, without waiting for the event loop to turn.
        m_rodape.LFtp->repaint();
        m_lftp.reset();
    }
    if (m_situacao) {
        m_todos.setSituacao(*m_situacao);
        m_situacao.reset();
    }
}

void PainelJanela::execucaoTerminou()
{
    descarrega();
    // An invalid clock lets the next processaEventos() through without the interval check.
    m_ultimosEventos.invalidate();
}

void PainelJanela::adicionaLog(const QString &linha)
{
    m_linhas.append(linha);
    mudou();
}

void PainelJanela::limpaLog()
{
    // Lines still waiting go too, or the next showing would put them in the cleared pane.
    m_linhas.clear();
    m_rodape.Memo1->clear();
}

void PainelJanela::adicionaProblema(const QString &linha)
{
    m_problemas.adicionaProblema(linha);
}

void PainelJanela::mostra(QProgressBar *gauge, Escala &escala)
{
    if (!escala.pendente)
        return;
    escala.pendente = false;
    constexpr qint64 limite = std::numeric_limits<int>::max();
    const qint64 maximo = qMax<qint64>(escala.maximo, 0);
    // Both numbers are divided alike to fit an int. For a maximum of 5000000000 the divisor is
    // 5000000000 / 2147483647 + 1 = 3, so the bar ends at 1666666666 and a position of 2500000000
    // shows as 833333333.
    const qint64 divisor = maximo > limite ? maximo / limite + 1 : 1;
    gauge->setMaximum(static_cast<int>(maximo / divisor));
    // Set after the maximum, because QProgressBar ignores a value outside its current range.
    gauge->setValue(static_cast<int>(qBound<qint64>(0, escala.posicao, maximo) / divisor));
}

void PainelJanela::setProgressoRegistrosMaximo(qint64 maximo)
{
    m_gauge1.maximo = maximo;
    m_gauge1.pendente = true;
    mudou();
}

void PainelJanela::setProgressoRegistros(qint64 posicao)
{
    m_gauge1.posicao = posicao;
    m_gauge1.pendente = true;
    mudou();
}

void PainelJanela::setProgressoAgentesMaximo(qint64 maximo)
{
    m_gauge2.maximo = maximo;
    m_gauge2.pendente = true;
    mudou();
}

void PainelJanela::setProgressoAgentes(qint64 posicao)
{
    m_gauge2.posicao = posicao;
    m_gauge2.pendente = true;
    mudou();
}

void PainelJanela::setPosicaoTransferencia(const QString &texto)
{
    m_lftp = texto;
    mudou();
}

void PainelJanela::setSituacao(const QString &texto)
{
    m_situacao = texto;
    mudou();
}

void PainelJanela::mensagem(const QString &texto, const QString &titulo, Icone icone)
{
    // The operator reads the log up to the box.
    descarrega();
    CaixaMensagem::mostra(&m_janela, texto, titulo, icone);
}

ContaFtp PainelJanela::contaFtp() const
{
    return m_conexao.contaFtp();
}

void PainelJanela::processaEventos()
{
    if (m_ultimaMostra.isValid() && m_ultimaMostra.hasExpired(IntervaloMostra))
        descarrega();
    if (m_ultimosEventos.isValid() && !m_ultimosEventos.hasExpired(IntervaloEventos))
        return;
    QCoreApplication::processEvents();
    // Started after the events are handled, so their own duration does not use up the interval.
    m_ultimosEventos.start();
}
