/*
 * Received agent files are archived under dated names, found again by those names and cleared by
 * age. The name is the sole record of agent and moment: ArquivaRecebido writes it, and nomeDeCopia
 * reads it back for EhCopiaRecebida and LimpaRecebidos, so the two formats must change together.
 * CopiaIgual lets a caller find that a file is already archived before archiving it again. A sent
 * file travels with its copy under the name EnviadoDaCopia derives.
 */
#include "import/ArquivoRecebido.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "base/FalhaGravacao.h"
#include "context/Configuracao.h"
#include "context/Painel.h"
#include "mobile/ArquivoEnviado.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// "<agent file name>_yyyyMMdd_HHmmss[_n].db": the agent's file name, the moment, and the
// number that tells apart two copies of one second.
const QRegularExpression &nomeDeCopia()
{
    // The first group is greedy, so an agent name may itself hold underscores and digits:
    // "ana_1_20240102_030405_2.db" gives agent "ana_1", moment "20240102_030405" and number 2.
    static const QRegularExpression padrao(QRegularExpression::anchoredPattern(
        u"(?<agente>.+)_(?<momento>[0-9]{8}_[0-9]{6})(?:_(?<n>[0-9]+))?\\.db"_s));
    return padrao;
}

struct Copia
{
    // The bare file name, without its folder.
    QString arquivo;
    QDateTime momento;
    int ordem = 1;
};

} // namespace

QString PastaRecebidos(const Configuracao &configuracao)
{
    return QDir(configuracao.pasta()).filePath(u"Recebidos"_s);
}

QString EnviadoDaCopia(const QString &copia)
{
    // The added ending keeps the sent file from matching nomeDeCopia, so LimpaRecebidos does not
    // take it for a copy.
    return copia + u".enviado"_s;
}

QString CopiaIgual(const Configuracao &configuracao, const QString &arquivo, const QString &ultima)
{
    if (ultima.isEmpty())
        return {};
    // A name, never a path out of the folder.
    const QString copia = QDir(PastaRecebidos(configuracao)).filePath(QFileInfo(ultima).fileName());
    // Name and folder are checked first, so the contents are compared only with a genuine copy.
    if (!EhCopiaRecebida(configuracao, copia) || !MesmoConteudo(copia, arquivo))
        return {};
    return copia;
}

bool EhCopiaRecebida(const Configuracao &configuracao, const QString &arquivo)
{
    const QFileInfo info(arquivo);
    // Existence is tested first because canonicalPath is empty for a missing folder, and two
    // missing folders would compare equal.
    return info.exists() && nomeDeCopia().match(info.fileName()).hasMatch() &&
           info.absoluteDir().canonicalPath() == QDir(PastaRecebidos(configuracao)).canonicalPath();
}

int LimpaRecebidos(const Configuracao &configuracao, Painel &painel, const QDateTime &agora)
{
    const int dias = configuracao.diasRecebidos();
    // Zero or a negative number of days turns the clearing off.
    if (dias <= 0)
        return 0;
    const QDateTime limite = agora.addDays(-dias);
    const QDir pasta(PastaRecebidos(configuracao));
    QHash<QString, QList<Copia>> porAgente;
    for (const QString &arquivo : pasta.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = nomeDeCopia().match(arquivo);
        if (!m.hasMatch())
            continue;
        const QDateTime momento =
            QDateTime::fromString(m.captured(u"momento"_s), u"yyyyMMdd_HHmmss"_s);
        // Eight digits and six digits can match the pattern and still be no date, such as month
        // 13. Such a file is neither deleted nor counted as an agent's newest.
        if (!momento.isValid())
            continue;
        // The first copy of a second carries no number and ArquivaRecebido starts numbering at 2,
        // so a missing number counts as 1.
        const int ordem = m.captured(u"n"_s).isEmpty() ? 1 : m.captured(u"n"_s).toInt();
        porAgente[m.captured(u"agente"_s)].append({arquivo, momento, ordem});
    }
    int apagadas = 0;
    for (auto it = porAgente.begin(); it != porAgente.end(); ++it) {
        // A list exists here only because a copy was appended to it, so removeLast below has an
        // entry to take.
        QList<Copia> &copias = it.value();
        std::sort(copias.begin(), copias.end(), [](const Copia &a, const Copia &b) {
            // The number is compared as a number: by name, "_10" would come before "_2" and the
            // wrong copy could pass for the newest.
            return a.momento != b.momento ? a.momento < b.momento : a.ordem < b.ordem;
        });
        // The newest stays, however old: it is what is left of the agent's last work.
        copias.removeLast();
        for (const Copia &c : std::as_const(copias)) {
            // With 30 days and a run on 31 March at 10:00, the limit is 1 March at 10:00; a copy
            // of exactly that moment stays.
            if (c.momento >= limite)
                continue;
            QFile f(pasta.filePath(c.arquivo));
            if (f.remove()) {
                // Done only once the copy is gone, so a copy that could not be deleted keeps its
                // sent file.
                QFile::remove(EnviadoDaCopia(f.fileName()));
                ++apagadas;
            } else
                painel.adicionaLog(u"Não foi possível apagar a cópia antiga %1: %2"_s.arg(
                    QDir::toNativeSeparators(f.fileName()), f.errorString()));
        }
    }
    return apagadas;
}

QString ArquivaRecebido(const Configuracao &configuracao, const QString &arquivo,
                        const QString &nomeAgente, const QDateTime &momento,
                        const QString &enviadoDado)
{
    const QString pasta = PastaRecebidos(configuracao);
    if (!CriaPastaPrivada(pasta))
        throw Erro(u"Não foi possível criar a pasta %1 para guardar o arquivo recebido."_s.arg(
            QDir::toNativeSeparators(pasta)));

    const QFileInfo nome(nomeAgente);
    // "ana.db" received on 2 January 2024 at 03:04:05 becomes "ana_20240102_030405.db", then
    // "ana_20240102_030405_2.db" if that name is taken.
    const QString base = nome.completeBaseName() + u'_' + momento.toString(u"yyyyMMdd_HHmmss"_s);
    const QString extensao = nome.suffix().isEmpty() ? QString() : u'.' + nome.suffix();
    QString destino = QDir(pasta).filePath(base + extensao);
    // QFile::copy does not overwrite, so a free name must be found first.
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = QDir(pasta).filePath(base + u'_' + QString::number(n) + extensao);

    QFile origem(arquivo);
    if (!origem.copy(destino)) {
        const QString motivo = MotivoGravacao(origem.errorString(), destino, origem.size());
        // Whatever a failed copy left must go, or its name would make it count as the agent's
        // newest copy.
        QFile::remove(destino);
        throw Erro(u"Não foi possível guardar uma cópia do arquivo recebido em %1: %2"_s.arg(
            QDir::toNativeSeparators(destino), motivo));
    }
    // The copy takes the permissions of the received file; it holds people's health data.
    TornaPrivado(destino);

    // What the tablet started from goes with it, for importing the copy again later.
    const QString enviado =
        enviadoDado.isEmpty() ? CaminhoEnviado(configuracao, nomeAgente) : enviadoDado;
    // Failing to keep the sent file does not fail the archiving; a partial one is removed, so that
    // it is not read later as the real one.
    if (QFileInfo::exists(enviado)) {
        if (QFile::copy(enviado, EnviadoDaCopia(destino)))
            TornaPrivado(EnviadoDaCopia(destino));
        else
            QFile::remove(EnviadoDaCopia(destino));
    }
    return destino;
}
