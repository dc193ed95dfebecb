#include "app/PainelConsole.h"

#include "app/SaidaConsole.h"
#include "base/Texto.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// How often the records of a step are redrawn: a terminal fed one line per record slows the run.
constexpr qint64 IntervaloMs = 100;

} // namespace

PainelConsole::PainelConsole(const ContaFtp &conta) : m_conta(conta) {}

PainelConsole::~PainelConsole()
{
    // What follows the run (its result, the summary) starts on a clean line.
    SaidaConsole::progresso(QString());
}

void PainelConsole::adicionaLog(const QString &linha)
{
    SaidaConsole::linhaDoLog(linha);
}

void PainelConsole::adicionaProblema(const QString &linha)
{
    // What the operator has to act on stays in sight at a terminal too.
    if (SaidaConsole::mostraProgresso())
        SaidaConsole::saida() << linha << Qt::endl;
    else
        SaidaConsole::linhaDoLog(linha);
}

void PainelConsole::setProgressoRegistrosMaximo(qint64 maximo)
{
    m_registrosMaximo = maximo;
    atualizaProgresso(false);
}

void PainelConsole::setProgressoRegistros(qint64 posicao)
{
    m_registros = posicao;
    atualizaProgresso(false);
}

void PainelConsole::setProgressoAgentesMaximo(qint64 maximo)
{
    m_agentesMaximo = maximo;
    atualizaProgresso(true);
}

void PainelConsole::setProgressoAgentes(qint64 posicao)
{
    // The last agent's step and records are not the new one's.
    if (posicao != m_agentes) {
        m_situacao.clear();
        m_passo.clear();
        m_registros = 0;
        m_registrosMaximo = 0;
    }
    m_agentes = posicao;
    atualizaProgresso(true);
}

void PainelConsole::setPosicaoTransferencia(const QString &texto)
{
    if (!texto.isEmpty())
        SaidaConsole::linhaDoLog(texto);
    // The import's record number is already in the record count.
    const QString passo = EhNumero(texto) ? QString() : texto;
    const bool novo = passo != m_passo;
    m_passo = passo;
    atualizaProgresso(novo);
}

void PainelConsole::setSituacao(const QString &texto)
{
    if (!texto.isEmpty())
        SaidaConsole::linhaDoLog(texto);
    m_situacao = texto;
    atualizaProgresso(true);
}

void PainelConsole::mensagem(const QString &texto, const QString &titulo, Icone)
{
    QTextStream &erros = SaidaConsole::erros();
    if (titulo.isEmpty()) {
        erros << texto << Qt::endl;
        return;
    }
    // A caption may break its line (the batch run's names the agent after a carriage return),
    // which on a terminal would overwrite its own start.
    QString umaLinha = titulo;
    umaLinha.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
    umaLinha.replace(u'\r', QStringLiteral(" - "));
    umaLinha.replace(u'\n', QStringLiteral(" - "));
    erros << umaLinha << ": " << texto << Qt::endl;
}

void PainelConsole::processaEventos()
{
    QCoreApplication::processEvents();
}

QString PainelConsole::linhaProgresso() const
{
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    QStringList partes;
    if (m_agentesMaximo > 0 && m_agentes > 0)
        partes << u"ACS %1 de %2"_s.arg(m_agentes).arg(m_agentesMaximo);
    if (!m_situacao.isEmpty())
        partes << m_situacao;
    if (!m_passo.isEmpty())
        partes << m_passo;
    if (m_registrosMaximo > 0) {
        const qint64 feitos = qBound(qint64(0), m_registros, m_registrosMaximo);
        partes << u"%1 de %2 (%3%)"_s
                      .arg(local.toString(m_registros), local.toString(m_registrosMaximo))
                      .arg(feitos * 100 / m_registrosMaximo);
    } else if (m_registros > 0) {
        partes << local.toString(m_registros);
    }
    return partes.join(u" | "_s);
}

void PainelConsole::atualizaProgresso(bool jaJa)
{
    if (!SaidaConsole::mostraProgresso())
        return;
    if (!jaJa && m_desenhada.isValid() && m_desenhada.elapsed() < IntervaloMs)
        return;
    m_desenhada.start();
    SaidaConsole::progresso(linhaProgresso());
}
