#include "ui/PainelJanela.h"

#include "ui/CaixaMensagem.h"
#include "ui/FMenuQueloIntegradorMobile.h"

#include <limits>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

void PainelJanela::adicionaLog(const QString &linha)
{
    m_janela.Memo1->appendPlainText(linha);
}

void PainelJanela::limpaLog()
{
    m_janela.Memo1->clear();
}

void PainelJanela::adicionaProblema(const QString &linha)
{
    m_janela.MProblemas->appendPlainText(linha);
}

void PainelJanela::mostra(QProgressBar *gauge, const Escala &escala)
{
    constexpr qint64 limite = std::numeric_limits<int>::max();
    const qint64 maximo = qMax<qint64>(escala.maximo, 0);
    const qint64 divisor = maximo > limite ? maximo / limite + 1 : 1;
    gauge->setMaximum(static_cast<int>(maximo / divisor));
    gauge->setValue(static_cast<int>(qBound<qint64>(0, escala.posicao, maximo) / divisor));
}

void PainelJanela::setProgressoRegistrosMaximo(qint64 maximo)
{
    m_gauge1.maximo = maximo;
    mostra(m_janela.Gauge1, m_gauge1);
}

void PainelJanela::setProgressoRegistros(qint64 posicao)
{
    m_gauge1.posicao = posicao;
    mostra(m_janela.Gauge1, m_gauge1);
}

void PainelJanela::setProgressoAgentesMaximo(qint64 maximo)
{
    m_gauge2.maximo = maximo;
    mostra(m_janela.Gauge2, m_gauge2);
}

void PainelJanela::setProgressoAgentes(qint64 posicao)
{
    m_gauge2.posicao = posicao;
    mostra(m_janela.Gauge2, m_gauge2);
}

void PainelJanela::setPosicaoTransferencia(const QString &texto)
{
    m_janela.LFtp->setText(texto);
    m_janela.LFtp->repaint();
}

void PainelJanela::setSituacao(const QString &texto)
{
    m_janela.LSituacao->setText(texto);
    m_janela.LSituacao->repaint();
}

void PainelJanela::mensagem(const QString &texto, const QString &titulo, Icone icone)
{
    CaixaMensagem::mostra(&m_janela, texto, titulo, icone);
}

ContaFtp PainelJanela::contaFtp() const
{
    return {m_janela.EUser->text(), m_janela.EPassword->text(), m_janela.EHost->text()};
}

void PainelJanela::processaEventos()
{
    QCoreApplication::processEvents();
}
