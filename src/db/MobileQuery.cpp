#include "db/MobileQuery.h"

#include "base/Erro.h"
#include "base/Texto.h"
#include "db/ChaveNome.h"
#include "db/MobileConnection.h"
#include "db/Utf8.h"

#include <sqlite3.h>

#include <QStringDecoder>

namespace {

QString primeiraLinha(const QString &texto)
{
    return texto.trimmed().section(u'\n', 0, 0).trimmed();
}

// Whether anything but blanks and comments follows the first statement. Preparing the
// rest tells: it yields no statement when there is none, and it may fail when a later
// statement needs what an earlier one creates, which makes it a script all the same.
bool temOutroComando(sqlite3 *db, const char *resto, qsizetype tamanho)
{
    if (tamanho <= 0)
        return false;
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, resto, static_cast<int>(tamanho), &stmt, nullptr);
    sqlite3_finalize(stmt);
    return rc != SQLITE_OK || stmt != nullptr;
}

// A value of the file as text, a leading U+FEFF kept (QString::fromUtf8 would drop it);
// `valido` false when its bytes are not UTF-8.
QString texto(const char *bytes, int tamanho, bool &valido)
{
    // Most values are plain ASCII, which is UTF-8 that needs no decoder.
    if (tamanho > 0 && SoAscii(QByteArrayView(bytes, tamanho))) {
        valido = true;
        return QString::fromLatin1(bytes, tamanho);
    }
    const auto modo = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder utf8(QStringDecoder::Utf8, modo);
    QString valor = utf8(QByteArrayView(bytes, tamanho));
    valido = !utf8.hasError();
    return valor;
}

} // namespace

MobileQuery::MobileQuery(MobileConnection *conexao) : m_conexao(conexao)
{
    if (m_conexao)
        m_conexao->m_consultas.append(this);
}

MobileQuery::~MobileQuery()
{
    libera();
    if (m_conexao)
        m_conexao->m_consultas.removeOne(this);
}

void MobileQuery::prepare()
{
    if (!m_conexao)
        throw Erro(QStringLiteral("A consulta não tem conexão com o banco de dados móvel."));
    sqlite3 *db = m_conexao->handle();
    if ((m_stmt || m_script) && std::as_const(sql()) == m_linhasPreparadas)
        return;
    const QString texto = textoSql();
    if ((m_stmt || m_script) && texto == m_sqlPreparado) {
        m_linhasPreparadas = sql();
        return;
    }
    libera();

    // SQLite tells ":pcodigo" from ":PCodigo"; numbering each name once, in whatever case it
    // is written, keeps names matching without regard to case.
    QString reescrito;
    reescrito.reserve(texto.size());
    qsizetype desde = 0;
    QStringList nomes;
    for (const OcorrenciaParametro &o : localizaParametros(texto)) {
        reescrito += QStringView(texto).mid(desde, o.inicio - desde);
        qsizetype n = 0;
        while (n < nomes.size() && nomes.at(n).compare(o.nome, Qt::CaseInsensitive) != 0)
            ++n;
        if (n == nomes.size())
            nomes.append(o.nome);
        reescrito += u'?' + QString::number(n + 1);
        desde = o.inicio + o.tamanho;
    }
    reescrito += QStringView(texto).mid(desde);

    const QByteArray utf8 = reescrito.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *resto = nullptr;
    // Preparing may read the file's schema: the clock starts here too.
    m_conexao->iniciaComando();
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &resto) !=
        SQLITE_OK)
        throw Erro(m_conexao->erro(texto));
    if (!stmt)
        throw Erro(QStringLiteral("Comando SQL vazio."));
    if (temOutroComando(db, resto, utf8.constData() + utf8.size() - resto)) {
        sqlite3_finalize(stmt);
        if (!nomes.isEmpty())
            throw Erro(QStringLiteral("Comando com mais de uma instrução não aceita parâmetros: %1")
                           .arg(primeiraLinha(texto)));
        m_script = true;
    } else {
        m_stmt = stmt;
        m_nomes = nomes;
    }
    m_sqlPreparado = texto;
    m_linhasPreparadas = sql();
}

void MobileQuery::vincula()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    const qsizetype n = m_nomes.size();
    const QList<qsizetype> &posicoes = posicoesDe(m_nomes, n);

    // The mobile database receives texts exactly as given, whatever their declared kind. All
    // of them are encoded first, into room enough for the lot: the buffer does not move while
    // they are bound.
    qsizetype espaco = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype indice = posicoes.at(i);
        if (indice >= 0 && !m_parametros.at(indice).nulo())
            espaco += 3 * m_parametros.at(indice).valor().size();
    }
    // Never a null pointer, even for empty texts only: SQLite would bind that as NULL.
    if (m_valores.size() <= espaco)
        m_valores.resize(espaco + 1);
    char *livre = m_valores.data();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype indice = posicoes.at(i);
        if (indice < 0 || m_parametros.at(indice).nulo())
            continue; // cleared bindings are NULL
        char *inicio = livre;
        livre = EscreveUtf8(livre, m_parametros.at(indice).valor());
        if (sqlite3_bind_text64(m_stmt, static_cast<int>(i + 1), inicio,
                                static_cast<sqlite3_uint64>(livre - inicio), SQLITE_STATIC,
                                SQLITE_UTF8) != SQLITE_OK)
            throw Erro(m_conexao->erro(m_sqlPreparado));
    }
}

void MobileQuery::execSql()
{
    close();
    prepare();
    sqlite3 *db = m_conexao->handle();
    const sqlite3_int64 antes = sqlite3_total_changes64(db);
    m_conexao->iniciaComando();
    if (m_script) {
        if (sqlite3_exec(db, m_sqlPreparado.toUtf8().constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            throw Erro(m_conexao->erro(m_sqlPreparado));
        m_afetadas = sqlite3_total_changes64(db) - antes;
        return;
    }
    vincula();
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString msg = m_conexao->erro(m_sqlPreparado);
        sqlite3_reset(m_stmt);
        throw Erro(msg);
    }
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE; a statement
    // that changed nothing (DDL, a select) must not report that one's.
    m_afetadas = sqlite3_total_changes64(db) == antes ? 0 : sqlite3_changes64(db);
    sqlite3_reset(m_stmt);
}

void MobileQuery::open()
{
    close();
    prepare();
    if (m_script)
        throw Erro(QStringLiteral("Consulta com mais de uma instrução: %1")
                       .arg(primeiraLinha(m_sqlPreparado)));
    if (sqlite3_column_count(m_stmt) == 0)
        throw Erro(QStringLiteral("O comando não devolve registros: %1")
                       .arg(primeiraLinha(m_sqlPreparado)));
    vincula();
    m_conexao->iniciaComando();

    // Every row is read at once and the statement reset: a statement left half-read would
    // keep a lock on the file until the query closed, and no other program could write it
    // meanwhile. The count of fetched rows still grows as the rows are visited, as a
    // buffered dataset's does.
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        const int colunas = sqlite3_column_count(m_stmt);
        QStringList linha;
        linha.reserve(colunas);
        for (int i = 0; i < colunas; ++i) {
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
            bool valido = true;
            linha.append(bytes ? texto(bytes, sqlite3_column_bytes(m_stmt, i), valido) : QString());
            if (!valido)
                m_invalidos[static_cast<int>(m_linhas.size())].append(i);
        }
        m_linhas.append(std::move(linha));
    }
    if (rc != SQLITE_DONE) {
        const QString msg = m_conexao->erro(m_sqlPreparado);
        sqlite3_reset(m_stmt);
        m_linhas.clear();
        m_invalidos.clear();
        throw Erro(msg);
    }
    // Read after stepping: a schema change re-prepares "select *" with other columns.
    const int colunas = sqlite3_column_count(m_stmt);
    for (int i = 0; i < colunas; ++i)
        m_campos.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
    m_indiceCampos.monta(m_campos);
    sqlite3_reset(m_stmt);

    m_ativa = true;
    m_afetadas = 0;
    first();
    m_buscadas = m_linhas.isEmpty() ? 0 : 1;
}

void MobileQuery::close()
{
    m_ativa = false;
    m_eof = true;
    m_pos = 0;
    m_buscadas = 0;
    m_campos.clear();
    m_indiceCampos.limpa();
    m_linhas.clear();
    m_invalidos.clear();
}

void MobileQuery::fetchAll()
{
    if (m_ativa)
        m_buscadas = static_cast<int>(m_linhas.size());
}

void MobileQuery::first()
{
    m_pos = 0;
    m_eof = m_linhas.isEmpty();
}

void MobileQuery::next()
{
    if (!m_ativa || m_eof)
        return;
    if (m_pos + 1 < m_linhas.size()) {
        ++m_pos;
        m_buscadas = std::max(m_buscadas, m_pos + 1);
    } else {
        m_eof = true;
    }
}

QString MobileQuery::fieldByName(const QString &nome) const
{
    // The first column of that name wins, as in "select p.*, d.*" where both have "codigo".
    const qsizetype i = m_indiceCampos.procura(m_campos, nome);
    if (i < 0)
        throw Erro(QStringLiteral("Campo não encontrado: %1").arg(nome));
    return m_linhas.isEmpty() ? QString() : m_linhas.at(m_pos).at(i);
}

bool MobileQuery::textoInvalido(const QString &nome) const
{
    const qsizetype i = m_indiceCampos.procura(m_campos, nome);
    if (i < 0)
        throw Erro(QStringLiteral("Campo não encontrado: %1").arg(nome));
    if (m_invalidos.isEmpty())
        return false;
    return m_invalidos.value(m_pos).contains(static_cast<int>(i));
}

void MobileQuery::libera()
{
    close();
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_script = false;
    m_sqlPreparado.clear();
    m_linhasPreparadas.clear();
    m_nomes.clear();
    esquecePosicoes();
}
