// The check every run makes of Config.ini and Implantacao.ini before it touches anything: a
// value the program would otherwise take for its default, or misuse, ends the run there and
// is told with the file, section and key, the value found and what is accepted.
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/Configuracao.h"
#include "db/HostDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Checks the keys of one ini file, adding what it finds to a list owned by the caller. The list is
// held by reference: it must outlive the checker, and two checkers given the same list leave their
// problems in it in the order the checks ran.
class Verificador
{
public:
    Verificador(const QString &arquivo, QList<ProblemaConfiguracao> &problemas)
        : m_arquivo(arquivo), m_nome(QFileInfo(arquivo).fileName()), m_problemas(problemas)
    {}

    // Whether the file can be read (a missing one only gives the defaults).
    bool legivel()
    {
        QFile arquivo(m_arquivo);
        // Opening is the real test of access, since a file that exists may still refuse to be
        // read. The QFile closes itself on return.
        if (!arquivo.exists() || arquivo.open(QIODevice::ReadOnly))
            return true;
        // Section and key stay empty because the problem is the whole file, not one value.
        m_problemas.append({m_arquivo, QString(), QString(),
                            u"%1 não pode ser lido (%2): %3. Sem ele, o programa usaria os "
                            u"valores padrão."_s.arg(m_nome, QDir::toNativeSeparators(m_arquivo),
                                                     arquivo.errorString())});
        return false;
    }

    // A missing key and an empty one both come back as an empty text, which is why the numeric and
    // Sim/Não checks let an empty value pass.
    QString le(const QString &secao, const QString &chave) const
    {
        return LeIni(m_arquivo, secao, chave, QString());
    }

    void problema(const QString &secao, const QString &chave, const QString &valor,
                  const QString &aceito)
    {
        // The texts are all given to one arg call, which fills the markers in a single pass: a
        // value the operator typed with "%1" in it is shown as written instead of being replaced.
        adiciona(secao, chave,
                 u"%1 [%2] %3 = \"%4\": %5"_s.arg(m_nome, secao, chave, valor, aceito));
    }

    // For a text that is already complete, such as the message of the Erro raised by tlsFtp;
    // problema builds the usual form and ends here too.
    void adiciona(const QString &secao, const QString &chave, const QString &texto)
    {
        m_problemas.append({m_arquivo, secao, chave, texto});
    }

    // Empty, "0" and "30" pass; "-1", "30s" and "3000000000" are reported, the last because it
    // does not fit an int and so fails to convert.
    void naoNegativo(const QString &secao, const QString &chave, const QString &unidade)
    {
        const QString valor = le(secao, chave);
        bool numero = false;
        const int n = valor.toInt(&numero);
        if (!valor.isEmpty() && (!numero || n < 0))
            problema(secao, chave, valor,
                     u"use um número inteiro de %1, 0 ou mais."_s.arg(unidade));
    }

    // Both ends are accepted: from 1 up, "1" passes and "0" is reported.
    void entre(const QString &secao, const QString &chave, int minimo, int maximo)
    {
        const QString valor = le(secao, chave);
        bool numero = false;
        const int n = valor.trimmed().toInt(&numero);
        // A failed conversion also leaves n at 0, which may lie inside the range, so `numero` has
        // to be tested as well as the limits.
        if (!valor.isEmpty() && (!numero || n < minimo || n > maximo))
            problema(secao, chave, valor,
                     u"use um número inteiro de %1 a %2."_s.arg(minimo).arg(maximo));
    }

    // Case does not matter and the accent may be left out: "sim", "NÃO" and "nao" pass, while "S"
    // or "1" is reported. An empty value returns on the first turn of the loop.
    void simNao(const QString &secao, const QString &chave)
    {
        const QString valor = le(secao, chave);
        for (const QString &aceito : {u"Sim"_s, u"Não"_s, u"Nao"_s}) {
            if (valor.isEmpty() || valor.compare(aceito, Qt::CaseInsensitive) == 0)
                return;
        }
        problema(secao, chave, valor, u"use Sim ou Não."_s);
    }

private:
    QString m_arquivo;
    QString m_nome;
    QList<ProblemaConfiguracao> &m_problemas;
};

} // namespace

// Tells apart a Config.ini that does not exist and one whose Database is absent or empty, since
// the operator must create the file in one case and fill in a key in the other. No problem means
// only that a value was given, not that the database opens.
std::optional<ProblemaConfiguracao> Configuracao::problemaBancoHost() const
{
    const QString arquivo = arquivoConfig();
    const QString caminho = QDir::toNativeSeparators(arquivo);
    const QString formas = u"o caminho do arquivo do banco (QUELO.FDB) ou, num servidor, "
                           u"servidor/porta:caminho"_s;
    if (!QFileInfo::exists(arquivo))
        return ProblemaConfiguracao{
            arquivo, u"GERAL"_s, u"Database"_s,
            u"O nome do banco de dados não foi informado: o arquivo Config.ini não foi "
            u"encontrado na pasta de configuração %1. Crie %2 com a seção [GERAL] e a chave "
            u"Database: %3."_s.arg(QDir::toNativeSeparators(m_pasta), caminho, formas)};
    if (LeIni(arquivo, u"GERAL"_s, u"Database"_s, QString()).isEmpty())
        return ProblemaConfiguracao{
            arquivo, u"GERAL"_s, u"Database"_s,
            u"O nome do banco de dados não foi informado: Config.ini [GERAL] Database está "
            u"ausente ou vazio em %1 (pasta %2). Informe nele %3."_s.arg(
                caminho, QDir::toNativeSeparators(m_pasta), formas)};
    return std::nullopt;
}

// Gathers the problems of both files instead of stopping at the first, Config.ini before
// Implantacao.ini. An empty list means that nothing was found.
QList<ProblemaConfiguracao> Configuracao::problemas(Verificacao verificacao) const
{
    QList<ProblemaConfiguracao> lista;

    Verificador config(arquivoConfig(), lista);
    // An unreadable Config.ini is already in the list, so its Database is not reported as well. A
    // missing one counts as readable and is told by problemaBancoHost, but only in the complete
    // check.
    if (config.legivel() && verificacao == Verificacao::Completa) {
        if (const std::optional<ProblemaConfiguracao> p = problemaBancoHost())
            lista.append(*p);
    }

    Verificador implantacao(arquivoImplantacao(), lista);
    // Without its contents no key can be judged, so the file's own problem is the last one added.
    if (!implantacao.legivel())
        return lista;

    const QString charset = implantacao.le(u"Banco"_s, u"CharSet"_s);
    // An empty CharSet is not skipped here: charsetSuportado decides about it too.
    if (!HostDatabase::charsetSuportado(charset))
        implantacao.problema(u"Banco"_s, u"CharSet"_s, charset,
                             u"use UTF8 (o padrão) ou WIN1252 (bancos do Quelo mais antigos)."_s);
    implantacao.naoNegativo(u"Banco"_s, u"EsperaBloqueio"_s, u"segundos"_s);

    implantacao.naoNegativo(u"Ftp"_s, u"TempoLimite"_s, u"segundos"_s);
    implantacao.entre(u"Ftp"_s, u"Transferencias"_s, 1, MaximoTransferenciasFtp);
    implantacao.simNao(u"Ftp"_s, u"Passivo"_s);
    // Stays Nao when tlsFtp raises, so a wrong TLS value gives its own problem and the certificate
    // and pin checks below are skipped.
    TlsFtp tls = TlsFtp::Nao;
    try {
        tls = tlsFtp();
    } catch (const Erro &e) {
        implantacao.adiciona(u"Ftp"_s, u"TLS"_s, e.mensagem());
    }
    // The certificate and the pin are only used with TLS.
    if (tls == TlsFtp::Exigir) {
        const QString certificado = implantacao.le(u"Ftp"_s, u"CertificadoCA"_s);
        if (!certificado.isEmpty()) {
            // The message quotes the setting as written in the file, while the path opened and
            // shown is the one certificadoCaFtp returns. Only reading is tried; the contents are
            // not examined.
            QFile arquivo(certificadoCaFtp());
            if (!arquivo.open(QIODevice::ReadOnly))
                implantacao.problema(
                    u"Ftp"_s, u"CertificadoCA"_s, certificado,
                    u"o arquivo %1 não pode ser lido (%2); informe o arquivo PEM do certificado "
                    u"do servidor FTP ou da sua autoridade (um caminho relativo é tomado da "
                    u"pasta de configuração)."_s.arg(QDir::toNativeSeparators(arquivo.fileName()),
                                                     arquivo.errorString()));
        }
        const QString chave = implantacao.le(u"Ftp"_s, u"ChavePublica"_s);
        if (!chave.isEmpty() && !chavePublicaValida(chave))
            implantacao.problema(u"Ftp"_s, u"ChavePublica"_s, chave,
                                 u"use sha256// seguido dos 44 caracteres em base64 da chave do "
                                 u"servidor FTP (várias separadas por \";\")."_s);
    }

    implantacao.naoNegativo(u"Mobile"_s, u"TempoLimite"_s, u"segundos"_s);
    implantacao.naoNegativo(u"Recebidos"_s, u"Dias"_s, u"dias"_s);
    implantacao.naoNegativo(u"Historico"_s, u"Dias"_s, u"dias"_s);
    implantacao.naoNegativo(u"Situacao"_s, u"DiasSemTrabalho"_s, u"dias"_s);
    return lista;
}

// Raises a single Erro with one line per problem, so that the operator can correct them all before
// trying again: two bad keys give a text of two lines. Returns normally when there are none.
void Configuracao::exigeValida(Verificacao verificacao) const
{
    QStringList textos;
    for (const ProblemaConfiguracao &p : problemas(verificacao))
        textos << p.texto;
    if (!textos.isEmpty())
        throw Erro(textos.join(u'\n'));
}
