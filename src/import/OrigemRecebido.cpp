/*
 * Works out which sent file a received tablet file started from, so that the tablet's changes can
 * be compared with it. EscolheOrigem goes by the generation mark when the received file has one;
 * otherwise it tries the candidates in turn with ConcordaComEnviado, which checks the rows the
 * tablet did not save. For each table, compara sets row digests over the columns common to both
 * files side by side. The outcome is the file, its moment, a description for people and a flag for
 * whether it deserves a warning.
 */
#include "import/OrigemRecebido.h"

#include "base/Erro.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"
#include "mobile/ArquivoEnviado.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QList>

using namespace Qt::StringLiterals;

namespace {

// Each row as a digest of its values, by its code: a territory of tens of thousands of people
// compared without holding every value of both files.
using Linhas = QHash<QString, QByteArray>;

QStringList colunas(MobileConnection &c, const QString &tabela)
{
    MobileQuery q(&c);
    q.sql() << u"select name from pragma_table_info('%1')"_s.arg(tabela);
    q.open();
    QStringList nomes;
    for (q.first(); !q.eof(); q.next())
        nomes << q.fieldByName(u"name"_s).toLower();
    q.close();
    return nomes;
}

// The rows of `tabela` (only those the tablet did not save, when `soIntocados`) by their code,
// each its values of `comuns`.
Linhas linhas(MobileConnection &c, const QString &tabela, const QStringList &comuns,
              bool soIntocados)
{
    MobileQuery q(&c);
    // Both files are read with the same columns in the same order; their digests could not be
    // compared otherwise.
    QStringList lista;
    for (const QString &coluna : comuns)
        lista << u"\"%1\""_s.arg(coluna);
    q.sql() << u"select %1 from %2"_s.arg(lista.join(u", "_s), tabela);
    if (soIntocados)
        q.sql() << u"where DataLanc is null or DataLanc = ''"_s;
    q.open();
    Linhas l;
    for (q.first(); !q.eof(); q.next()) {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const QString &coluna : comuns) {
            h.addData(q.fieldByName(coluna).toUtf8());
            // Apart, so that "ab"+"c" and "a"+"bc" differ.
            h.addData(QByteArrayView("\x1f", 1));
        }
        l.insert(q.fieldByName(u"codigo"_s), h.result());
    }
    q.close();
    return l;
}

// -1 when the table cannot be compared; else how many rows were, 0 when one differs.
int compara(MobileConnection &recebido, MobileConnection &enviado, const QString &tabela,
            bool &diferente)
{
    const QStringList noEnviado = colunas(enviado, tabela);
    QStringList comuns;
    for (const QString &c : colunas(recebido, tabela)) {
        if (noEnviado.contains(c))
            comuns << c;
    }
    // The code pairs the rows and datalanc tells which ones the tablet saved, so both files need
    // both columns.
    if (!comuns.contains(u"codigo"_s) || !comuns.contains(u"datalanc"_s))
        return -1;
    const Linhas intocados = linhas(recebido, tabela, comuns, true);
    const Linhas enviados = linhas(enviado, tabela, comuns, false);
    // Only untouched rows are looked up, so further rows in the sent file do not matter. A code
    // missing there gives an empty digest, which differs from any SHA-1 result and so counts as a
    // difference.
    for (auto it = intocados.cbegin(); it != intocados.cend(); ++it) {
        if (enviados.value(it.key()) != it.value()) {
            diferente = true;
            return 0;
        }
    }
    return static_cast<int>(intocados.size());
}

} // namespace

bool ConcordaComEnviado(MobileConnection &recebido, const QString &candidato)
{
    if (candidato.isEmpty() || !QFileInfo(candidato).isFile())
        return false;
    try {
        MobileConnection enviado;
        enviado.setParam(u"Database"_s, candidato);
        enviado.open();
        bool diferente = false;
        int comparados = 0;
        for (const QString &tabela : {u"pessoas"_s, u"Domicilios"_s}) {
            const int n = compara(recebido, enviado, tabela, diferente);
            // One table that differs or cannot be compared rejects the candidate, even if the
            // other agreed.
            if (diferente || n < 0)
                return false;
            comparados += n;
        }
        // With 120 untouched people and no untouched household the sum is 120 and the file agrees;
        // with none in either table nothing was compared, and the answer is no.
        return comparados > 0;
    } catch (const Erro &) {
        // A candidate that raises Erro while being opened or read counts as not agreeing, so the
        // search can go on to the next.
        return false;
    }
}

OrigemRecebido EscolheOrigem(const Configuracao &configuracao, MobileConnection &recebido,
                             const QString &nome, const QString &enviadoDaCopia)
{
    OrigemRecebido o;
    const QList<EnviadoGuardado> guardados = EnviadosGuardados(configuracao, nome);
    o.geracao = LeGeracao(recebido);
    if (o.geracao) {
        // The moment comes from the mark, so it is set even when no file with that mark is found.
        o.momento = o.geracao->momento;
        for (const EnviadoGuardado &g : guardados) {
            if (g.geracao && g.geracao->id == o.geracao->id)
                o.arquivo = g.arquivo;
        }
        // The copy's file is read only when no stored file carries the same id.
        if (o.arquivo.isEmpty() && !enviadoDaCopia.isEmpty()) {
            const std::optional<Geracao> daCopia = LeGeracaoDoArquivo(enviadoDaCopia);
            if (daCopia && daCopia->id == o.geracao->id)
                o.arquivo = enviadoDaCopia;
        }
        const QString quando = MomentoDaGeracao(*o.geracao);
        if (o.arquivo.isEmpty()) {
            o.descricao =
                u"O tablet partiu do arquivo enviado em %1, que não está mais guardado: "
                u"as mudanças dele são comparadas com o que o Quelo enviaria agora."_s.arg(quando);
            o.avisa = true;
        } else if (o.arquivo != CaminhoEnviado(configuracao, nome) && !guardados.isEmpty() &&
                   guardados.first().arquivo == o.arquivo &&
                   !o.arquivo.startsWith(CaminhoEnviado(configuracao, nome) + u".sem-marca"_s)) {
            // Newer than the last file known to have arrived: an upload whose end was not heard.
            o.descricao = u"O arquivo enviado em %1, de cujo envio não se soube o fim, chegou ao "
                          u"servidor: o tablet partiu dele."_s.arg(quando);
            o.avisa = true;
        } else if (!guardados.isEmpty() && guardados.first().momento > o.geracao->momento) {
            // The first stored file is taken as the newest. The text names %1 twice, and both
            // places take the first argument.
            o.descricao =
                u"O tablet partiu do arquivo enviado em %1, não do mais novo (de %2): "
                u"as mudanças dele são comparadas com o de %1."_s.arg(
                    quando,
                    guardados.first().momento.toLocalTime().toString(u"dd/MM/yyyy hh:mm:ss"_s));
            o.avisa = true;
        } else {
            o.descricao = u"O tablet partiu do arquivo enviado em %1."_s.arg(quando);
        }
        return o;
    }
    QList<EnviadoGuardado> candidatos = guardados;
    // Put first, the copy's file wins over stored ones that agree just as well, since the loop
    // below stops at the first match.
    if (!enviadoDaCopia.isEmpty() && QFileInfo(enviadoDaCopia).isFile())
        candidatos.prepend({enviadoDaCopia, LeGeracaoDoArquivo(enviadoDaCopia),
                            QFileInfo(enviadoDaCopia).lastModified().toUTC()});
    for (const EnviadoGuardado &c : std::as_const(candidatos)) {
        if (!ConcordaComEnviado(recebido, c.arquivo))
            continue;
        o.arquivo = c.arquivo;
        // A candidate without a mark is dated by its own momento, which for the copy's file is its
        // last modification in UTC.
        o.momento = c.geracao ? c.geracao->momento : c.momento;
        o.descricao = u"Arquivo do tablet sem a marca do envio: comparado com o arquivo enviado "
                      u"em %1, com o qual concordam os registros que o tablet não alterou."_s.arg(
                          o.momento.toLocalTime().toString(u"dd/MM/yyyy hh:mm:ss"_s));
        o.avisa = true;
        return o;
    }
    // No candidate agreed, so arquivo and momento are left unassigned.
    o.descricao = u"Arquivo do tablet sem a marca do envio e sem arquivo enviado que concorde com "
                  u"ele: as mudanças são comparadas com o que o Quelo enviaria agora."_s;
    // Worth a line only where files were kept to agree with.
    o.avisa = !candidatos.isEmpty();
    return o;
}
