/*
 * Runs SQL with named parameters on a Firebird attachment and hands the rows back as regional
 * texts. prepare() turns the text into a positional statement and records the layout of its
 * messages, montaEntrada() packs the parameter values into the input message, and executa() then
 * opens a cursor or executes once. Rows arrive through buscaLinha() as raw messages with their
 * blobs already read; converte() makes a text of a column when field() asks for it. close() ends
 * one run but keeps the statement, while libera() also drops the statement and what was derived
 * from it.
 */
#include "db/HostQuery.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "base/Texto.h"
#include "db/ChaveNome.h"
#include "db/ConversaoHost.h"
#include "db/Firebird.h"
#include "db/HostDatabase.h"
#include "db/HostTransaction.h"

#include <algorithm>
#include <cstring>
#include <ibase.h>

using namespace Firebird;

namespace {

// Closes a cursor; one the lost connection left behind is only released.
void fecha(fb::Ref<IResultSet> &cursor)
{
    fb::fecha(cursor, [](IResultSet *c, ThrowStatusWrapper *st) { c->close(st); });
}

// The most a VARCHAR in a message can carry.
constexpr unsigned MaxBytesParametro = 32765;
// Room kept in the input message below the most the server takes.
constexpr qsizetype MaxBytesMensagem = qsizetype{48} * 1024;

// Copied byte by byte because a message is a plain byte buffer: reading through a cast pointer
// would depend on the alignment of the field.
template <typename T> T leValor(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

QString formataDouble(double d)
{
    return numeroParaTexto(d);
}

// Dates and times as the regional format writes them, put together digit by digit: the
// export reads them from every row of a municipality. The host keeps years 1 to 9999.
// "hh:mm:ss" at `p`.
void escreveHora(char16_t *&p, unsigned h, unsigned mi, unsigned s)
{
    EscreveDigitos(p, int(h), 2);
    *p++ = u':';
    EscreveDigitos(p, int(mi), 2);
    *p++ = u':';
    EscreveDigitos(p, int(s), 2);
}

// "dd/mm/yyyy", then " hh:mm:ss" unless `comHora` is false.
QString textoData(unsigned a, unsigned m, unsigned d, bool comHora = false, unsigned h = 0,
                  unsigned mi = 0, unsigned s = 0)
{
    // Nineteen units hold the longest form, "05/03/2024 14:30:00": ten for the date, one for the
    // blank, eight for the time. No terminator is written, since the length comes from how far `p`
    // has moved.
    char16_t b[19];
    char16_t *p = b;
    EscreveDigitos(p, int(d), 2);
    *p++ = u'/';
    EscreveDigitos(p, int(m), 2);
    *p++ = u'/';
    EscreveDigitos(p, int(a), 4);
    if (comHora) {
        *p++ = u' ';
        escreveHora(p, h, mi, s);
    }
    return QString(reinterpret_cast<const QChar *>(b), p - b);
}

QString textoHora(unsigned h, unsigned mi, unsigned s)
{
    char16_t b[8];
    char16_t *p = b;
    escreveHora(p, h, mi, s);
    return QString(reinterpret_cast<const QChar *>(b), p - b);
}

// These two types deliver their rows through a cursor. A statement of another type is executed in
// a single call, even when it has output columns.
bool ehSelect(unsigned tipo)
{
    return tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
}

} // namespace

QString TextoSemLugar(const QString &caractere, const QString &parametro, const QString &charset)
{
    // toUcs4 joins a surrogate pair into one code point, so a character outside the basic plane
    // still shows a single code. The euro sign gives U+20AC.
    const QString codigo =
        QStringLiteral("U+%1").arg(caractere.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper();
    if (parametro.isEmpty())
        return QStringLiteral("O caractere \"%1\" (%2) de um texto não existe no conjunto de "
                              "caracteres do banco do Quelo (%3).")
            .arg(caractere, codigo, charset);
    QString coluna = parametro;
    // "pNome" is reported as column "Nome"; a parameter called just "p" keeps its name, so the
    // message does not end up with an empty column.
    if (coluna.startsWith(QLatin1Char('p'), Qt::CaseInsensitive) && coluna.size() > 1)
        coluna.remove(0, 1);
    return QStringLiteral("O caractere \"%1\" (%2) na coluna %3 não existe no conjunto de "
                          "caracteres do banco do Quelo (%4): o texto não foi gravado com \"?\" "
                          "no lugar dele.")
        .arg(caractere, codigo, coluna, charset);
}

// Being listed in m_consultas is what lets a transaction find its queries and close them before it
// ends. Both pointers are borrowed and must outlive their use here.
HostQuery::HostQuery(HostDatabase *db, HostTransaction *tr) : m_db(db), m_tr(tr)
{
    m_db->m_consultas.append(this);
}

// With m_db null there is neither a list to leave nor a connection to close things through, so
// only the members' own destructors run.
HostQuery::~HostQuery()
{
    if (!m_db)
        return;
    libera();
    m_db->m_consultas.removeOne(this);
}

// Asking m_tr for its handle starts a transaction when none is active, so merely preparing can
// begin one.
void HostQuery::prepare()
{
    // Repeated runs take this cheap way out, before any join. When the lines differ but the joined
    // text does not, the statement stays and just the remembered lines are replaced.
    if (m_stmt && std::as_const(sql()) == m_linhasPreparadas)
        return;
    const QString texto = textoSql();
    if (m_stmt && texto == m_sqlPreparado) {
        m_linhasPreparadas = sql();
        return;
    }
    // The old statement goes before the new one is tried, together with its cursor, widths and
    // remembered text, so nothing of it can be paired with the new metadata.
    libera();
    IAttachment *att = m_db->attachment();
    ITransaction *tra = m_tr->handle();

    // The server takes positional markers; each ":name" becomes one '?', in order.
    const QList<OcorrenciaParametro> ocorrencias = localizaParametros(texto);
    QString posicional = texto;
    // Replaced from last to first because each replacement shortens the text after it. In "a=:x,
    // b=:y" the markers start at 2 and 8; changing the one at 8 first leaves position 2 valid.
    for (qsizetype i = ocorrencias.size() - 1; i >= 0; --i)
        posicional.replace(ocorrencias[i].inicio, ocorrencias[i].tamanho, u'?');
    // One entry per marker, so a name used twice is listed twice and entry i names the i-th '?'.
    m_nomesEntrada.clear();
    for (const OcorrenciaParametro &o : ocorrencias)
        m_nomesEntrada.append(o.nome);

    // Tested after the names have become '?', so a character that occurs only in a parameter name
    // does not cause a refusal.
    if (const QString semLugar = m_db->caractereSemLugar(posicional); !semLugar.isEmpty())
        throw Erro(TextoSemLugar(semLugar, QString(), m_db->charsetName()), Erro::Natureza::Valor);
    const QByteArray bytes = m_db->encode(posicional);
    const ChamadaVigiada chamada = m_db->vigia();
    fb::chama({}, [&](ThrowStatusWrapper &st) {
        m_stmt.reset(att->prepare(&st, tra, 0, bytes.constData(), SQL_DIALECT_V6,
                                  IStatement::PREPARE_PREFETCH_METADATA));
        m_tipo = m_stmt->getType(&st);
        m_entrada.reset(m_stmt->getInputMetadata(&st));
        m_saida.reset(m_stmt->getOutputMetadata(&st));
        m_tiposEntrada.clear();
        for (unsigned i = 0, n = m_entrada->getCount(&st); i < n; ++i)
            m_tiposEntrada.append(m_entrada->getType(&st, i));
        m_bufferSaida = QByteArray(static_cast<qsizetype>(m_saida->getMessageLength(&st)), '\0');
        m_campos.clear();
        m_indiceCampos.limpa();
        m_colunas.clear();
        m_posicoesBlob.clear();
        const unsigned n = m_saida->getCount(&st);
        for (unsigned i = 0; i < n; ++i) {
            const char *alias = m_saida->getAlias(&st, i);
            m_campos.append(m_db->decode(alias, static_cast<qsizetype>(std::strlen(alias))));
            // The lowest bit of a Firebird SQL type flags a nullable column: 449 is a nullable
            // SQL_VARYING, 448. Clearing it lets converte() compare with the plain constants; NULL
            // itself is read from the null offset.
            const Coluna c{m_saida->getType(&st, i) & ~1u, m_saida->getScale(&st, i),
                           m_saida->getLength(&st, i), m_saida->getOffset(&st, i),
                           m_saida->getNullOffset(&st, i)};
            if (c.tipo == SQL_BLOB)
                m_posicoesBlob.append(static_cast<int>(i));
            m_colunas.append(c);
        }
        m_indiceCampos.monta(m_campos);
    });
    // Stored last: libera() emptied both, so if a call above throws, the text is not taken for
    // prepared and the next prepare() tries again.
    m_sqlPreparado = texto;
    m_linhasPreparadas = sql();
}

// Every parameter goes to the server as a VARCHAR in the connection's character set,
// already turned into the form its column type reads without regional guesswork.
void HostQuery::montaEntrada()
{
    // Works in passes: turn the values into texts and check them, encode them while noting where
    // each ends, widen the message if one does not fit, then fill it. A refused value throws
    // before the message buffer is touched.
    const qsizetype n = m_tiposEntrada.size();
    const QList<qsizetype> &posicoes = posicoesDe(m_nomesEntrada, n);

    // Each value in the connection's character set, one after the other in a buffer kept from
    // row to row.
    m_textosEntrada.resize(n);
    qsizetype espaco = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype indice = posicoes.at(i);
        std::optional<QString> &texto = m_textosEntrada[i];
        // A marker without a position among the parameters is sent as NULL, as is a value for
        // which textoParaServidor gives no text.
        texto = indice >= 0 ? textoParaServidor(m_parametros.at(indice), m_tiposEntrada.at(i))
                            : std::nullopt;
        if (texto) {
            // Never "?" stored in place of a letter: the value is refused, naming both.
            const QString semLugar = m_db->caractereSemLugar(*texto);
            if (!semLugar.isEmpty())
                throw Erro(TextoSemLugar(semLugar, m_nomesEntrada.value(i), m_db->charsetName()),
                           Erro::Natureza::Valor);
            // One UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair takes four
            // for its two units. Ten units thus reserve 30 bytes, and the encoding pass needs no
            // growth that would move the buffer under `livre`.
            espaco += 3 * texto->size();
        }
    }
    if (m_valoresEntrada.size() < espaco)
        m_valoresEntrada.resize(espaco);
    m_fimValores.resize(n);
    char *inicio = m_valoresEntrada.data();
    char *livre = inicio;
    // Without metadata the message has to be built. The test in the loop looks at
    // m_tamanhosEntrada only while `cabe` holds, which is when the list is known to have an entry
    // per parameter.
    bool cabe = static_cast<bool>(m_metaEntrada);
    for (qsizetype i = 0; i < n; ++i) {
        const char *valor = livre;
        if (m_textosEntrada.at(i))
            livre = m_db->escreve(livre, *m_textosEntrada.at(i));
        // The end is recorded for NULL as well, so the differences give the sizes: "ab", NULL,
        // "xyz" end at 2, 2 and 5, which makes sizes 2, 0 and 3.
        m_fimValores[i] = livre - inicio;
        const qsizetype tamanho = livre - valor;
        // This limit also keeps the size within the unsigned short that precedes the bytes in the
        // message.
        if (tamanho > qsizetype{MaxBytesParametro})
            throw Erro(QStringLiteral("O valor do parâmetro %1 é longo demais (%2 bytes).")
                           .arg(m_nomesEntrada.value(i))
                           .arg(tamanho),
                       Erro::Natureza::Valor);
        if (cabe && tamanho > qsizetype{m_tamanhosEntrada.at(i)})
            cabe = false;
    }
    // The size of value i.
    const auto tamanhoDe = [&](qsizetype i) {
        return static_cast<unsigned>(m_fimValores.at(i) - (i > 0 ? m_fimValores.at(i - 1) : 0));
    };

    if (!cabe) {
        // A message wide enough for these values and for what the statement usually takes, so
        // that it is built again only now and then.
        if (m_tamanhosEntrada.size() != n)
            m_tamanhosEntrada = QList<unsigned>(n, 0);
        qsizetype total = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned tamanho = tamanhoDe(i);
            unsigned &atual = m_tamanhosEntrada[i];
            // Widths at least double, so slowly growing values do not force a rebuild per row.
            // From 0, a 10-byte value gives 64; then 100 bytes gives 128, and 300 bytes gives 300,
            // since twice 128 is less.
            if (tamanho > atual)
                atual = std::min<unsigned>(MaxBytesParametro,
                                           std::max<unsigned>({64, tamanho, atual * 2}));
            total += atual;
        }
        // A message has a most it can carry: long texts get just the room they need, as
        // every value once did.
        if (total > MaxBytesMensagem) {
            // Two widths of 32765 add up to 65530, over the 49152 allowed, though the values at
            // hand may be far shorter. The floor of 1 keeps a NULL or empty value from getting a
            // field of no width.
            for (qsizetype i = 0; i < n; ++i)
                m_tamanhosEntrada[i] = std::max(1u, tamanhoDe(i));
        }
        liberaEntrada();
        fb::chama({}, [&](ThrowStatusWrapper &st) {
            const fb::Ref<IMetadataBuilder> b(m_entrada->getBuilder(&st));
            for (unsigned i = 0; i < static_cast<unsigned>(n); ++i) {
                // The added 1 marks the field as nullable, which the null flags written below rely
                // on.
                b->setType(&st, i, SQL_VARYING + 1);
                b->setSubType(&st, i, 0);
                b->setScale(&st, i, 0);
                b->setCharSet(&st, i, m_db->charset());
                b->setLength(&st, i, m_tamanhosEntrada.at(i));
            }
            m_metaEntrada.reset(b->getMetadata(&st));
            m_posicoesEntrada.clear();
            // Offsets are asked of the finished metadata, because the layout follows from the
            // types and lengths set on the builder.
            for (unsigned i = 0; i < static_cast<unsigned>(n); ++i)
                m_posicoesEntrada.append(
                    {m_metaEntrada->getOffset(&st, i), m_metaEntrada->getNullOffset(&st, i)});
            m_bufferEntrada =
                QByteArray(static_cast<qsizetype>(m_metaEntrada->getMessageLength(&st)), '\0');
        });
    }

    auto *base = reinterpret_cast<unsigned char *>(m_bufferEntrada.data());
    for (qsizetype i = 0; i < n; ++i) {
        // The flag is what separates NULL from an empty text, as both have size 0. The flag and
        // size are rewritten on each run, so bytes left over from a longer earlier value are not
        // read.
        const short nulo = m_textosEntrada.at(i) ? 0 : -1;
        std::memcpy(base + m_posicoesEntrada.at(i).second, &nulo, sizeof nulo);
        const auto tamanho = static_cast<unsigned short>(tamanhoDe(i));
        unsigned char *campo = base + m_posicoesEntrada.at(i).first;
        std::memcpy(campo, &tamanho, sizeof tamanho);
        // The start is found by going back from the end: "xyz", ending at 5 with size 3, begins at
        // 2.
        if (tamanho > 0)
            std::memcpy(campo + sizeof tamanho, inicio + m_fimValores.at(i) - tamanho, tamanho);
    }
}

// Runs the prepared statement with the parameters bound now: opens its cursor, or executes it
// and keeps its output row and the count of rows it changed.
void HostQuery::executa(bool cursor)
{
    // The transaction is fetched before the values are bound, so a refused value can still leave a
    // newly started transaction active. m_afetadas changes only on the branch without a cursor.
    ITransaction *tra = m_tr->handle();
    montaEntrada();
    const ChamadaVigiada chamada = m_db->vigia();
    fb::chama({}, [&](ThrowStatusWrapper &st) {
        if (cursor) {
            m_cursor.reset(m_stmt->openCursor(&st, tra, m_metaEntrada.get(), m_bufferEntrada.data(),
                                              m_saida.get(), 0));
        } else {
            m_stmt->execute(&st, tra, m_metaEntrada.get(), m_bufferEntrada.data(), m_saida.get(),
                            m_bufferSaida.data());
            m_afetadas = static_cast<qint64>(m_stmt->getAffectedRecords(&st));
        }
    });
}

// Closes first, so the previous run's rows and cursor are gone before parameters are bound again.
// The first row is fetched here, which is why eof() and isEmpty() can be asked right after
// opening.
void HostQuery::open()
{
    close();
    prepare();
    executa(ehSelect(m_tipo));
    m_ativa = true;
    m_pos = 0;
    if (m_cursor) {
        m_eof = !buscaLinha();
    } else {
        // A statement with output but no cursor (RETURNING, a procedure) gives one row.
        if (!m_campos.isEmpty()) {
            Linha linha{m_bufferSaida, leBlobs(m_bufferSaida)};
            if (m_uniDirecional)
                m_atual = std::move(linha);
            else
                m_linhas.append(std::move(linha));
            m_lidas = 1;
        }
        m_eof = isEmpty();
    }
}

// The two modes keep rows in different members, m_atual and m_linhas, so switching halfway would
// lose sight of the rows already read. Setting the mode it already has is accepted while open.
void HostQuery::setUniDirectional(bool sim)
{
    if (m_ativa && sim != m_uniDirecional)
        throw Erro(QStringLiteral("Feche a consulta antes de mudar o modo de leitura."));
    m_uniDirecional = sim;
}

void HostQuery::execSql()
{
    // The comma makes prepare() run before m_tipo is read, so the type is that of the current
    // text. A SELECT is opened and closed again: it runs, its first row is fetched, and nothing is
    // kept.
    if (ehSelect((prepare(), m_tipo))) {
        open();
        close();
        return;
    }
    close();
    executa(false);
}

// May be called repeatedly or on a query that was not opened. The prepared statement and its
// message layouts stay, so the next open() with the same text has only to bind and run.
void HostQuery::close()
{
    if (m_cursor) {
        const ChamadaVigiada chamada = m_db->vigia();
        fecha(m_cursor);
    }
    m_ativa = false;
    m_eof = true;
    m_pos = 0;
    m_lidas = 0;
    m_linhas.clear();
    m_atual = {};
}

void HostQuery::liberaEntrada()
{
    // Dropping the metadata alone makes the next montaEntrada() build the message again. The
    // widths survive here, so they go on growing from what was reached.
    m_metaEntrada.reset();
}

void HostQuery::libera()
{
    // The cursor belongs to the statement and has to be closed before the statement is freed.
    close();
    liberaEntrada();
    m_tamanhosEntrada.clear();
    esquecePosicoes();
    m_entrada.reset();
    m_saida.reset();
    if (m_stmt) {
        const ChamadaVigiada chamada = m_db->vigia();
        fb::fecha(m_stmt, [](IStatement *stmt, ThrowStatusWrapper *st) { stmt->free(st); });
    }
    // With no remembered text the next prepare() goes to the server again.
    m_sqlPreparado.clear();
    m_linhasPreparadas.clear();
}

bool HostQuery::buscaLinha()
{
    if (!m_cursor)
        return false;
    const ChamadaVigiada chamada = m_db->vigia();
    const int r = fb::chama(
        {}, [&](ThrowStatusWrapper &st) { return m_cursor->fetchNext(&st, m_bufferSaida.data()); });
    // At the end of the rows the cursor is closed at once, and the test at the top makes further
    // calls return false without asking the server.
    if (r != IStatus::RESULT_OK) {
        fecha(m_cursor);
        return false;
    }
    ++m_lidas;
    if (m_uniDirecional) {
        // The one row kept is the message just read; the next fetch goes into the other
        // buffer, so the row stays whole when no further row comes.
        if (m_atual.mensagem.size() != m_bufferSaida.size())
            m_atual.mensagem = QByteArray(m_bufferSaida.size(), '\0');
        // After close() the kept row has no buffer, so the first fetch allocates one; from then on
        // the same two buffers trade places, however many rows follow.
        std::swap(m_atual.mensagem, m_bufferSaida);
        m_atual.blobs = leBlobs(m_atual.mensagem);
        return true;
    }
    m_linhas.append({m_bufferSaida, leBlobs(m_bufferSaida)});
    // The next fetch writes into a buffer of its own, not into the row just kept.
    m_bufferSaida.detach();
    return true;
}

QStringList HostQuery::leBlobs(const QByteArray &mensagem)
{
    // The result runs parallel to m_posicoesBlob, one text per blob column. A NULL still takes its
    // place with a null text, or the blobs after it would shift to the wrong column.
    QStringList blobs;
    if (m_posicoesBlob.isEmpty())
        return blobs;
    const auto *base = reinterpret_cast<const unsigned char *>(mensagem.constData());
    for (const int i : std::as_const(m_posicoesBlob)) {
        const Coluna &c = m_colunas.at(i);
        if (leValor<short>(base + c.posicaoNulo) == -1) {
            blobs.append(QString());
            continue;
        }
        auto id = leValor<ISC_QUAD>(base + c.posicao);
        const ChamadaVigiada chamada = m_db->vigia();
        blobs.append(fb::chama({}, [&](ThrowStatusWrapper &st) {
            fb::Ref<IBlob> blob(m_db->attachment()->openBlob(&st, m_tr->handle(), &id, 0, nullptr));
            QByteArray dados;
            char pedaco[16384];
            // A blob longer than the buffer comes in several pieces, each giving its own length in
            // `lidos`; only RESULT_NO_DATA ends the loop.
            for (;;) {
                unsigned lidos = 0;
                const int r = blob->getSegment(&st, sizeof pedaco, pedaco, &lidos);
                if (r == IStatus::RESULT_NO_DATA)
                    break;
                dados.append(pedaco, lidos);
            }
            blob->close(&st);
            // A successful close has already released the interface, so the reference must let go
            // of it rather than release it again.
            blob.solta();
            // Decoded once as a whole, since a character of several bytes may be split between two
            // pieces.
            return m_db->decode(dados.constData(), dados.size());
        }));
    }
    return blobs;
}

QString HostQuery::converte(const QByteArray &mensagem, const QStringList &blobs, int i) const
{
    // Converts on each call and stores nothing, so loops that need a value twice should keep it. A
    // NULL and a type outside the switch both give a null text.
    const Coluna &c = m_colunas.at(i);
    const auto *base = reinterpret_cast<const unsigned char *>(mensagem.constData());
    if (leValor<short>(base + c.posicaoNulo) == -1)
        return {};
    const unsigned char *p = base + c.posicao;
    switch (c.tipo) {
    case SQL_TEXT: {
        // CHAR columns come padded with blanks; the value is what precedes them.
        const auto *texto = reinterpret_cast<const char *>(p);
        qsizetype fim = c.tamanho;
        while (fim > 0 && texto[fim - 1] == ' ')
            --fim;
        return m_db->decode(texto, fim);
    }
    case SQL_VARYING:
        // A VARCHAR field starts with its length in two bytes and the text follows; what lies
        // beyond that length is not part of the value.
        return m_db->decode(reinterpret_cast<const char *>(p + 2), leValor<unsigned short>(p));
    case SQL_SHORT:
        // NUMERIC and DECIMAL arrive as whole numbers with a negative scale: 12345 with scale -2
        // stands for 123 units and 45 hundredths.
        return decimalRegional(leValor<short>(p), c.escala);
    case SQL_LONG:
        return decimalRegional(leValor<int>(p), c.escala);
    case SQL_INT64:
        return decimalRegional(leValor<qint64>(p), c.escala);
    case SQL_FLOAT:
        return formataDouble(leValor<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return formataDouble(leValor<double>(p));
    case SQL_BOOLEAN:
        return *p ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_TYPE_DATE: {
        unsigned a = 0, m = 0, d = 0;
        fb::util()->decodeDate(leValor<ISC_DATE>(p), &a, &m, &d);
        return textoData(a, m, d);
    }
    case SQL_TYPE_TIME: {
        unsigned h = 0, mi = 0, s = 0, f = 0;
        // The fraction of a second in `f` is read because the call gives it, but it does not
        // appear in the text.
        fb::util()->decodeTime(leValor<ISC_TIME>(p), &h, &mi, &s, &f);
        return textoHora(h, mi, s);
    }
    case SQL_TIMESTAMP: {
        // The date alone at midnight, as dataHoraParaTexto writes it.
        const auto ts = leValor<ISC_TIMESTAMP>(p);
        unsigned a = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, f = 0;
        fb::util()->decodeDate(ts.timestamp_date, &a, &m, &d);
        fb::util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
        return textoData(a, m, d, h != 0 || mi != 0 || s != 0, h, mi, s);
    }
    case SQL_BLOB:
        // Column numbers are translated to blob numbers: with blobs in columns 1 and 4, column 4
        // is found at index 1 of `blobs`.
        return blobs.value(m_posicoesBlob.indexOf(i));
    default:
        return {};
    }
}

void HostQuery::fetchAll()
{
    if (m_uniDirecional)
        throw Erro(QStringLiteral("Uma consulta só de avanço não guarda todas as linhas."));
    // Rows are added to the list without moving m_pos, so the current row stays the same.
    while (buscaLinha()) {
    }
}

void HostQuery::first()
{
    // With one row read at most, that row is still in m_atual and going back costs nothing; after
    // a second fetch the first is gone.
    if (m_uniDirecional && m_lidas > 1)
        throw Erro(QStringLiteral("Uma consulta só de avanço não volta à primeira linha."));
    m_pos = 0;
    m_eof = isEmpty();
}

void HostQuery::next()
{
    if (m_uniDirecional) {
        if (!m_eof && !buscaLinha())
            m_eof = true;
        return;
    }
    // Rows already kept are served before the server is asked: with three kept, moving from index
    // 1 needs no fetch, moving from 2 does. At the end m_pos stays on the last row, so its fields
    // can still be read.
    if (m_pos + 1 < m_linhas.size() || buscaLinha())
        ++m_pos;
    else
        m_eof = true;
}

QString HostQuery::fieldByName(const QString &nome) const
{
    return field(fieldIndex(nome));
}

int HostQuery::fieldIndex(const QString &nome) const
{
    if (!m_ativa)
        throw Erro(QStringLiteral("A consulta não está aberta ao ler o campo %1.").arg(nome));
    const qsizetype i = m_indiceCampos.procura(m_campos, nome);
    if (i < 0)
        throw Erro(QStringLiteral("Campo não encontrado: %1").arg(nome));
    return static_cast<int>(i);
}

// The pointer goes into m_atual or m_linhas, so it holds only until the next fetch or close().
// Null means that no row was read.
const HostQuery::Linha *HostQuery::linhaAtual() const
{
    if (m_uniDirecional)
        return m_lidas > 0 ? &m_atual : nullptr;
    return m_linhas.isEmpty() ? nullptr : &m_linhas.at(m_pos);
}

QString HostQuery::field(int indice) const
{
    if (!m_ativa)
        throw Erro(QStringLiteral("A consulta não está aberta ao ler o campo %1.").arg(indice));
    if (indice < 0 || indice >= m_campos.size())
        throw Erro(QStringLiteral("Campo não encontrado: %1").arg(indice));
    // An open query without rows gives a null text, not an error; errors are kept for a closed
    // query and a position out of range.
    const Linha *linha = linhaAtual();
    return linha ? converte(linha->mensagem, linha->blobs, indice) : QString();
}
