/*
 * Keeps copies of sent files across an upload whose outcome may stay unknown. GuardaCandidato
 * stores a copy under its stamp beforehand; ConfirmaEnviado then moves it to the plain name or
 * DescartaCandidato deletes it, and with neither call it stays listed among the others. The
 * folder's names and the stamps inside the files are the whole state, so lists are rebuilt on each
 * call. Failures to copy, rename or prune are logged, not raised.
 */
#include "mobile/ArquivoEnviado.h"

#include "base/ArquivoPrivado.h"
#include "base/FalhaGravacao.h"
#include "context/Configuracao.h"
#include "context/Painel.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString nomeComSufixo(const QString &nomeArquivo, const QString &sufixo)
{
    return nomeArquivo + u'.' + sufixo;
}

// The name a kept file goes by when it is not the newest one known on the server.
QString nomeGuardado(const EnviadoGuardado &g, const QString &nomeArquivo)
{
    if (g.geracao)
        return nomeComSufixo(nomeArquivo, g.geracao->id);
    // The time stands in for the missing stamp, to the millisecond: a file modified at
    // 14:07:09.250 UTC gets a suffix ending in T140709250.
    return nomeComSufixo(nomeArquivo,
                         u"sem-marca-"_s + g.momento.toString(u"yyyyMMddTHHmmsszzz"_s));
}

EnviadoGuardado leGuardado(const QString &arquivo)
{
    EnviadoGuardado g{arquivo, LeGeracaoDoArquivo(arquivo), {}};
    // A rename leaves the modification time alone, so an unstamped file keeps its place in the
    // order when ConfirmaEnviado moves it.
    g.momento = g.geracao ? g.geracao->momento : QFileInfo(arquivo).lastModified().toUTC();
    return g;
}

bool substitui(const QString &origem, const QString &destino, QString &falha)
{
    // Removed first: a rename does not replace an existing file on every system.
    QFile::remove(destino);
    QFile f(origem);
    if (f.rename(destino))
        return true;
    falha = f.errorString();
    return false;
}

} // namespace

QString PastaEnviados(const Configuracao &configuracao)
{
    return QDir(configuracao.pasta()).filePath(u"Enviados"_s);
}

QString CaminhoEnviado(const Configuracao &configuracao, const QString &nomeArquivo)
{
    return QDir(PastaEnviados(configuracao)).filePath(nomeArquivo);
}

QStringList ArquivosEnviados(const Configuracao &configuracao, const QString &nomeArquivo)
{
    QStringList arquivos;
    const QDir pasta(PastaEnviados(configuracao));
    // The dot before the star keeps out names that merely begin alike: for `a.db`, `a.db.x` is
    // listed and `a.db2` is not.
    const QStringList nomes =
        pasta.entryList({nomeArquivo, nomeComSufixo(nomeArquivo, u"*"_s)}, QDir::Files, QDir::Name);
    for (const QString &nome : nomes) {
        if (!nome.endsWith(u".tmp"_s))
            arquivos.append(pasta.filePath(nome));
    }
    return arquivos;
}

QList<EnviadoGuardado> EnviadosGuardados(const Configuracao &configuracao,
                                         const QString &nomeArquivo)
{
    QList<EnviadoGuardado> guardados;
    for (const QString &arquivo : ArquivosEnviados(configuracao, nomeArquivo))
        guardados.append(leGuardado(arquivo));
    // Files of equal moment keep the listing's name order, where the plain name comes before its
    // suffixed ones, so on a tie the plain file stays ahead.
    std::stable_sort(
        guardados.begin(), guardados.end(),
        [](const EnviadoGuardado &a, const EnviadoGuardado &b) { return a.momento > b.momento; });
    return guardados;
}

QString GuardaCandidato(const Configuracao &configuracao, Painel &painel, const QString &arquivo,
                        const QString &nomeArquivo, const Geracao &geracao)
{
    const QString destino =
        QDir(PastaEnviados(configuracao)).filePath(nomeComSufixo(nomeArquivo, geracao.id));
    // The copy takes its final name only once complete and private; until then ArquivosEnviados
    // skips it by this suffix.
    const QString temporario = destino + u".tmp"_s;
    QString falha;
    QFile::remove(temporario);
    if (!CriaPastaPrivada(PastaEnviados(configuracao))) {
        falha = u"a pasta não pôde ser criada"_s;
    } else {
        QFile origem(arquivo);
        if (!origem.copy(temporario)) {
            falha = MotivoGravacao(origem.errorString(), temporario, origem.size());
        } else {
            TornaPrivado(temporario);
            if (substitui(temporario, destino, falha))
                return destino;
        }
    }
    QFile::remove(temporario);
    painel.adicionaLog(u"Não foi possível guardar a cópia do arquivo enviado em %1: %2"_s.arg(
        QDir::toNativeSeparators(destino), falha));
    return {};
}

void ConfirmaEnviado(const Configuracao &configuracao, Painel &painel, const QString &guardado,
                     const QString &nomeArquivo)
{
    const QString ultimo = CaminhoEnviado(configuracao, nomeArquivo);
    // The test against `ultimo` matters because substitui removes the destination first: given the
    // same path twice, it would delete the very file it was to rename.
    if (guardado.isEmpty() || guardado == ultimo || !QFileInfo(guardado).isFile())
        return;
    const EnviadoGuardado novo = leGuardado(guardado);
    QString falha;
    if (QFileInfo(ultimo).isFile()) {
        const EnviadoGuardado anterior = leGuardado(ultimo);
        // A newer file already reached the server: this one stays one of the others.
        if (anterior.momento > novo.momento)
            return;
        // The previous file is moved aside before its name is reused. If that fails the work stops
        // here, as going on would have substitui delete it.
        const QString destino =
            QDir(PastaEnviados(configuracao)).filePath(nomeGuardado(anterior, nomeArquivo));
        if (!substitui(ultimo, destino, falha)) {
            painel.adicionaLog(
                u"Não foi possível guardar a cópia do arquivo enviado em %1: %2"_s.arg(
                    QDir::toNativeSeparators(destino), falha));
            return;
        }
    }
    if (!substitui(guardado, ultimo, falha))
        painel.adicionaLog(u"Não foi possível guardar a cópia do arquivo enviado em %1: %2"_s.arg(
            QDir::toNativeSeparators(ultimo), falha));
}

void DescartaCandidato(const QString &candidato)
{
    if (!candidato.isEmpty())
        QFile::remove(candidato);
}

void PodaEnviados(const Configuracao &configuracao, Painel &painel, const QString &nomeArquivo,
                  const QDateTime &recebida, const QDateTime &agora)
{
    const QList<EnviadoGuardado> guardados = EnviadosGuardados(configuracao, nomeArquivo);
    const int dias = configuracao.diasRecebidos();
    // With zero or negative days the limit stays invalid and age removes nothing; with 30, a file
    // made 31 days before `agora` goes.
    const QDateTime limite = dias > 0 ? agora.addDays(-dias).toUTC() : QDateTime();
    // The newest stays, however old.
    for (qsizetype i = 1; i < guardados.size(); ++i) {
        const EnviadoGuardado &g = guardados.at(i);
        // Strictly before: the file the tablet started from has this very moment and is not
        // superseded by itself.
        const bool superado = recebida.isValid() && g.momento < recebida;
        const bool vencido = limite.isValid() && g.momento < limite;
        if (!superado && !vencido)
            continue;
        QFile f(g.arquivo);
        if (!f.remove())
            painel.adicionaLog(u"Não foi possível apagar a cópia antiga %1: %2"_s.arg(
                QDir::toNativeSeparators(g.arquivo), f.errorString()));
    }
}

bool MesmoConteudo(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    // Different sizes settle the answer without reading, and a missing file equals nothing, not
    // even another missing one.
    if (!fa.exists() || !fb.exists() || fa.size() != fb.size())
        return false;
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 Bloco = 1 << 16;
    // Sizes being equal, the end of one file serves for both. A file of 150000 bytes takes three
    // reads (65536, 65536 and 18928); two empty files skip the loop and count as equal.
    while (!fa.atEnd()) {
        if (fa.read(Bloco) != fb.read(Bloco))
            return false;
    }
    return true;
}

bool IgualAUmEnviado(const Configuracao &configuracao, const QString &nomeArquivo,
                     const QString &arquivo)
{
    const QStringList enviados = ArquivosEnviados(configuracao, nomeArquivo);
    return std::any_of(enviados.cbegin(), enviados.cend(),
                       [&](const QString &enviado) { return MesmoConteudo(enviado, arquivo); });
}
