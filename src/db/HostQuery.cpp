#include "db/HostQuery.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "db/ConversaoHost.h"
#include "db/Firebird.h"
#include "db/HostDatabase.h"
#include "db/HostTransaction.h"

#include <algorithm>
#include <cstring>
#include <ibase.h>

#include <QDate>
#include <QDateTime>

using namespace Firebird;

namespace {

// The most a VARCHAR in a message can carry.
constexpr qsizetype MaxBytesParametro = 32765;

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

bool ehSelect(unsigned tipo)
{
    return tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
}

} // namespace

HostQuery::HostQuery(HostDatabase *db, HostTransaction *tr) : m_db(db), m_tr(tr)
{
    m_db->m_consultas.append(this);
}

HostQuery::~HostQuery()
{
    if (!m_db)
        return;
    libera();
    m_db->m_consultas.removeOne(this);
}

void HostQuery::prepare()
{
    const QString texto = textoSql();
    if (m_stmt && texto == m_sqlPreparado)
        return;
    libera();
    IAttachment *att = m_db->attachment();
    ITransaction *tra = m_tr->handle();

    // The server takes positional markers; each ":name" becomes one '?', in order.
    const QList<OcorrenciaParametro> ocorrencias = localizaParametros(texto);
    QString posicional = texto;
    for (qsizetype i = ocorrencias.size() - 1; i >= 0; --i)
        posicional.replace(ocorrencias[i].inicio, ocorrencias[i].tamanho, u'?');
    m_nomesEntrada.clear();
    for (const OcorrenciaParametro &o : ocorrencias)
        m_nomesEntrada.append(o.nome);

    const QByteArray sql = m_db->encode(posicional);
    const ChamadaVigiada chamada = m_db->vigia();
    fb::chama({}, [&](ThrowStatusWrapper &st) {
        m_stmt = att->prepare(&st, tra, 0, sql.constData(), SQL_DIALECT_V6,
                              IStatement::PREPARE_PREFETCH_METADATA);
        m_tipo = m_stmt->getType(&st);
        m_entrada = m_stmt->getInputMetadata(&st);
        m_saida = m_stmt->getOutputMetadata(&st);
        m_bufferSaida = QByteArray(static_cast<qsizetype>(m_saida->getMessageLength(&st)), '\0');
        m_campos.clear();
        const unsigned n = m_saida->getCount(&st);
        for (unsigned i = 0; i < n; ++i)
            m_campos.append(
                m_db->decode(m_saida->getAlias(&st, i),
                             static_cast<qsizetype>(std::strlen(m_saida->getAlias(&st, i)))));
    });
    m_sqlPreparado = texto;
}

// Every parameter goes to the server as a VARCHAR in the connection's character set,
// already turned into the form its column type reads without regional guesswork.
QByteArray HostQuery::montaEntrada(IMessageMetadata **meta)
{
    QList<QByteArray> valores;
    QList<bool> nulos;
    fb::chama({}, [&](ThrowStatusWrapper &st) {
        const unsigned n = m_entrada->getCount(&st);
        for (unsigned i = 0; i < n; ++i) {
            const QString &nome = m_nomesEntrada.value(static_cast<qsizetype>(i));
            const Parametro *p = parametro(nome);
            const std::optional<QString> texto =
                p ? textoParaServidor(*p, m_entrada->getType(&st, i)) : std::nullopt;
            nulos.append(!texto);
            QByteArray bytes = texto ? m_db->encode(*texto) : QByteArray();
            if (bytes.size() > MaxBytesParametro)
                throw Erro(QStringLiteral("O valor do parâmetro %1 é longo demais (%2 bytes).")
                               .arg(nome)
                               .arg(bytes.size()),
                           Erro::Natureza::Valor);
            valores.append(bytes);
        }
    });

    return fb::chama({}, [&](ThrowStatusWrapper &st) {
        IMetadataBuilder *b = m_entrada->getBuilder(&st);
        for (unsigned i = 0; i < static_cast<unsigned>(valores.size()); ++i) {
            b->setType(&st, i, SQL_VARYING + 1);
            b->setSubType(&st, i, 0);
            b->setScale(&st, i, 0);
            b->setCharSet(&st, i, m_db->charset());
            b->setLength(&st, i, static_cast<unsigned>(qMax<qsizetype>(valores[i].size(), 1)));
        }
        *meta = b->getMetadata(&st);
        b->release();
        QByteArray buffer(static_cast<qsizetype>((*meta)->getMessageLength(&st)), '\0');
        auto *base = reinterpret_cast<unsigned char *>(buffer.data());
        for (unsigned i = 0; i < static_cast<unsigned>(valores.size()); ++i) {
            const short nulo = nulos[i] ? -1 : 0;
            std::memcpy(base + (*meta)->getNullOffset(&st, i), &nulo, sizeof nulo);
            const auto tamanho = static_cast<unsigned short>(valores[i].size());
            unsigned char *campo = base + (*meta)->getOffset(&st, i);
            std::memcpy(campo, &tamanho, sizeof tamanho);
            std::memcpy(campo + sizeof tamanho, valores[i].constData(), tamanho);
        }
        return buffer;
    });
}

void HostQuery::open()
{
    close();
    prepare();
    ITransaction *tra = m_tr->handle();
    IMessageMetadata *meta = nullptr;
    const QByteArray entrada = montaEntrada(&meta);
    try {
        const ChamadaVigiada chamada = m_db->vigia();
        fb::chama({}, [&](ThrowStatusWrapper &st) {
            if (ehSelect(m_tipo)) {
                m_cursor = m_stmt->openCursor(&st, tra, meta,
                                              const_cast<char *>(entrada.constData()), m_saida, 0);
            } else {
                // A statement with output but no cursor (RETURNING, a procedure) gives one row.
                m_stmt->execute(&st, tra, meta, const_cast<char *>(entrada.constData()), m_saida,
                                m_bufferSaida.data());
            }
        });
    } catch (...) {
        meta->release();
        throw;
    }
    meta->release();
    m_ativa = true;
    m_pos = 0;
    if (m_cursor) {
        m_eof = !buscaLinha();
    } else {
        if (!m_campos.isEmpty()) {
            QStringList linha;
            for (unsigned i = 0; i < static_cast<unsigned>(m_campos.size()); ++i)
                linha.append(leCampo(i));
            m_linhas.append(linha);
            m_lidas = 1;
        }
        m_eof = m_linhas.isEmpty();
    }
}

void HostQuery::setUniDirectional(bool sim)
{
    if (m_ativa && sim != m_uniDirecional)
        throw Erro(QStringLiteral("Feche a consulta antes de mudar o modo de leitura."));
    m_uniDirecional = sim;
}

void HostQuery::execSql()
{
    if (ehSelect((prepare(), m_tipo))) {
        open();
        close();
        return;
    }
    close();
    ITransaction *tra = m_tr->handle();
    IMessageMetadata *meta = nullptr;
    const QByteArray entrada = montaEntrada(&meta);
    try {
        const ChamadaVigiada chamada = m_db->vigia();
        fb::chama({}, [&](ThrowStatusWrapper &st) {
            m_stmt->execute(&st, tra, meta, const_cast<char *>(entrada.constData()), m_saida,
                            m_bufferSaida.data());
            m_afetadas = static_cast<qint64>(m_stmt->getAffectedRecords(&st));
        });
    } catch (...) {
        meta->release();
        throw;
    }
    meta->release();
}

void HostQuery::close()
{
    if (m_cursor) {
        const ChamadaVigiada chamada = m_db->vigia();
        fb::Status st;
        try {
            m_cursor->close(&st);
        } catch (const FbException &) {
            m_cursor->release();
        }
        m_cursor = nullptr;
    }
    m_ativa = false;
    m_eof = true;
    m_pos = 0;
    m_lidas = 0;
    m_linhas.clear();
}

void HostQuery::libera()
{
    close();
    if (m_entrada)
        m_entrada->release();
    if (m_saida)
        m_saida->release();
    m_entrada = m_saida = nullptr;
    if (m_stmt) {
        const ChamadaVigiada chamada = m_db->vigia();
        fb::Status st;
        try {
            m_stmt->free(&st);
        } catch (const FbException &) {
            m_stmt->release();
        }
        m_stmt = nullptr;
    }
    m_sqlPreparado.clear();
}

bool HostQuery::buscaLinha()
{
    if (!m_cursor)
        return false;
    const ChamadaVigiada chamada = m_db->vigia();
    const int r = fb::chama(
        {}, [&](ThrowStatusWrapper &st) { return m_cursor->fetchNext(&st, m_bufferSaida.data()); });
    if (r != IStatus::RESULT_OK) {
        fb::Status st;
        try {
            m_cursor->close(&st);
        } catch (const FbException &) {
            m_cursor->release();
        }
        m_cursor = nullptr;
        return false;
    }
    ++m_lidas;
    if (m_uniDirecional && !m_linhas.isEmpty()) {
        // The one row kept is overwritten in place.
        QStringList &linha = m_linhas.first();
        for (unsigned i = 0; i < static_cast<unsigned>(m_campos.size()); ++i)
            linha[i] = leCampo(i);
        return true;
    }
    QStringList linha;
    linha.reserve(m_campos.size());
    for (unsigned i = 0; i < static_cast<unsigned>(m_campos.size()); ++i)
        linha.append(leCampo(i));
    m_linhas.append(std::move(linha));
    return true;
}

QString HostQuery::leCampo(unsigned i)
{
    return fb::chama({}, [&](ThrowStatusWrapper &st) -> QString {
        const auto *base = reinterpret_cast<const unsigned char *>(m_bufferSaida.constData());
        if (leValor<short>(base + m_saida->getNullOffset(&st, i)) == -1)
            return {};
        const unsigned char *p = base + m_saida->getOffset(&st, i);
        const int escala = m_saida->getScale(&st, i);
        switch (m_saida->getType(&st, i) & ~1u) {
        case SQL_TEXT: {
            QString t = m_db->decode(reinterpret_cast<const char *>(p), m_saida->getLength(&st, i));
            // CHAR columns come padded with blanks; the value is what precedes them.
            qsizetype fim = t.size();
            while (fim > 0 && t.at(fim - 1) == u' ')
                --fim;
            t.truncate(fim);
            return t;
        }
        case SQL_VARYING:
            return m_db->decode(reinterpret_cast<const char *>(p + 2), leValor<unsigned short>(p));
        case SQL_SHORT:
            return decimalRegional(leValor<short>(p), escala);
        case SQL_LONG:
            return decimalRegional(leValor<int>(p), escala);
        case SQL_INT64:
            return decimalRegional(leValor<qint64>(p), escala);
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
            return dataParaTexto(
                QDate(static_cast<int>(a), static_cast<int>(m), static_cast<int>(d)));
        }
        case SQL_TYPE_TIME: {
            unsigned h = 0, mi = 0, s = 0, f = 0;
            fb::util()->decodeTime(leValor<ISC_TIME>(p), &h, &mi, &s, &f);
            return QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s))
                .toString(QStringLiteral("HH:mm:ss"));
        }
        case SQL_TIMESTAMP: {
            const auto ts = leValor<ISC_TIMESTAMP>(p);
            unsigned a = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, f = 0;
            fb::util()->decodeDate(ts.timestamp_date, &a, &m, &d);
            fb::util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
            return dataHoraParaTexto(
                QDateTime(QDate(static_cast<int>(a), static_cast<int>(m), static_cast<int>(d)),
                          QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s))));
        }
        case SQL_BLOB: {
            auto id = leValor<ISC_QUAD>(p);
            const ChamadaVigiada chamada = m_db->vigia();
            IBlob *blob = m_db->attachment()->openBlob(&st, m_tr->handle(), &id, 0, nullptr);
            QByteArray dados;
            char pedaco[16384];
            for (;;) {
                unsigned lidos = 0;
                const int r = blob->getSegment(&st, sizeof pedaco, pedaco, &lidos);
                if (r == IStatus::RESULT_NO_DATA)
                    break;
                dados.append(pedaco, lidos);
            }
            blob->close(&st);
            return m_db->decode(dados.constData(), dados.size());
        }
        default:
            return {};
        }
    });
}

void HostQuery::fetchAll()
{
    if (m_uniDirecional)
        throw Erro(QStringLiteral("Uma consulta só de avanço não guarda todas as linhas."));
    while (buscaLinha()) {
    }
}

void HostQuery::first()
{
    if (m_uniDirecional && m_lidas > 1)
        throw Erro(QStringLiteral("Uma consulta só de avanço não volta à primeira linha."));
    m_pos = 0;
    m_eof = m_linhas.isEmpty();
}

void HostQuery::next()
{
    if (m_uniDirecional) {
        if (!m_eof && !buscaLinha())
            m_eof = true;
        return;
    }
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
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        if (m_campos[i].compare(nome, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    throw Erro(QStringLiteral("Campo não encontrado: %1").arg(nome));
}

QString HostQuery::field(int indice) const
{
    if (!m_ativa)
        throw Erro(QStringLiteral("A consulta não está aberta ao ler o campo %1.").arg(indice));
    if (indice < 0 || indice >= m_campos.size())
        throw Erro(QStringLiteral("Campo não encontrado: %1").arg(indice));
    return m_linhas.isEmpty() ? QString() : m_linhas[m_pos].at(indice);
}
