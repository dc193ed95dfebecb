/*
 * Gives one command's run its own log file, which SaidaConsole fills while the object lives. The
 * constructor prunes old logs, picks a free name and creates the file. Only a file that opened is
 * registered, so the destructor and caminho() test whether m_arquivo is open.
 */
#include "app/LogDoComando.h"

#include "app/SaidaConsole.h"
#include "base/ArquivoPrivado.h"
#include "context/Configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// PodaRegistros parses this back out of the file name; its pattern must change with it, or old
// logs stay.
const QString FormatoMomento = u"yyyy-MM-dd_HHmmss"_s;

} // namespace

QString PastaRegistros(const Configuracao &configuracao)
{
    return QDir(configuracao.pasta()).filePath(u"Registros"_s);
}

void PodaRegistros(const QString &pasta, const QDateTime &limite)
{
    static const QRegularExpression nome(u"^(\\d{4}-\\d{2}-\\d{2}_\\d{6})_.*\\.log$"_s);
    const QDir dir(pasta);
    for (const QString &arquivo : dir.entryList({u"*.log"_s}, QDir::Files)) {
        const QRegularExpressionMatch m = nome.match(arquivo);
        if (!m.hasMatch())
            continue;
        const QDateTime inicio = QDateTime::fromString(m.captured(1), FormatoMomento);
        // Digits that form no date, as in 2027-13-40_021500, pass the pattern but are kept, as is
        // a log started exactly at the limit.
        if (inicio.isValid() && inicio < limite)
            QFile::remove(dir.filePath(arquivo));
    }
}

LogDoComando::LogDoComando(const Configuracao &configuracao, const QString &comando,
                           const QDateTime &agora)
{
    const QString pasta = PastaRegistros(configuracao);
    // Zero or less keeps every log.
    if (const int dias = configuracao.diasRegistros(); dias > 0)
        PodaRegistros(pasta, agora.addDays(-dias));
    const QString base = agora.toString(FormatoMomento) + u'_' + comando;
    QString caminho = QDir(pasta).filePath(base + u".log"_s);
    // Two runs in one second (the second refused) keep a file each.
    for (int n = 2; QFileInfo::exists(caminho); ++n)
        caminho = QDir(pasta).filePath(base + u'-' + QString::number(n) + u".log"_s);
    m_arquivo.setFileName(caminho);
    QString motivo;
    if (!CriaPastaPrivada(pasta))
        motivo = u"a pasta não pôde ser criada"_s;
    else if (!AbreArquivoPrivado(m_arquivo, QIODevice::WriteOnly | QIODevice::NewOnly))
        motivo = m_arquivo.errorString();
    if (!motivo.isEmpty()) {
        SaidaConsole::erros() << "O registro desta execução não pôde ser gravado em " << caminho
                              << ": " << motivo << Qt::endl;
        return;
    }
    SaidaConsole::defineLog(&m_arquivo, caminho);
}

LogDoComando::~LogDoComando()
{
    // defineLog flushes pending text into this file before dropping it; m_arquivo is destroyed
    // only after this body, so SaidaConsole keeps no dangling pointer.
    if (m_arquivo.isOpen())
        SaidaConsole::defineLog(nullptr, QString());
}

QString LogDoComando::caminho() const
{
    return m_arquivo.isOpen() ? m_arquivo.fileName() : QString();
}
