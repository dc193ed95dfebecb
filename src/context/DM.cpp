#include "context/DM.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "base/Ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TDM::TDM(const Configuracao &configuracao) : m_configuracao(configuracao)
{
    IBDatabase.setParam(QStringLiteral("user_name"), m_configuracao.usuarioBanco());
    IBDatabase.setParam(QStringLiteral("password"), m_configuracao.senhaBanco());
    IBDatabase.setParam(QStringLiteral("lc_ctype"), m_configuracao.charsetBanco());
    IBDatabase.setParam(QStringLiteral("lock_timeout"),
                        QString::number(m_configuracao.esperaBloqueioBanco()));
    FDConnection1.setParam(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
    FDConnection1.setTempoLimite(m_configuracao.tempoLimiteMobile());
}

QString TDM::leGeral(const QString &chave) const
{
    return LeIni(m_configuracao.arquivoConfig(), QStringLiteral("GERAL"), chave, QString());
}

void TDM::DataModuleCreate()
{
    FDConnection1.close();
    const QString arquivo = LeIni(m_configuracao.arquivoConfig(), QStringLiteral("GERAL"),
                                  QStringLiteral("DatabaseMobile"), QStringLiteral("quelo.db"));
    FDConnection1.setParam(QStringLiteral("Database"), m_configuracao.caminhoDaPasta(arquivo));
    FDConnection1.open();
}

void TDM::reabreHost()
{
    if (m_mantemHost && IBDatabase.connected()) {
        IBDatabase.reopenIfLost();
        IBDatabase.setTempoLimite(m_configuracao.tempoLimiteBanco());
        IBDatabase.commitTransacoes();
    } else {
        // Closing commits an active host transaction and closes every host query.
        m_consultas.clear();
        m_larguras.clear();
        IBDatabase.close();
        abreHost();
    }
    FDConnection1.close();
    FDConnection1.clearParams();
}

HostQuery &TDM::consultaHost(const QStringList &linhas)
{
    std::shared_ptr<HostQuery> &q = m_consultas[linhas.join(u'\n')];
    if (!q) {
        q = std::make_shared<HostQuery>(&IBDatabase, &IBTransaction);
        q->sql() = linhas;
    }
    return *q;
}

const QHash<QString, int> &TDM::largurasTexto(const QString &tabela)
{
    const auto achada = m_larguras.constFind(tabela);
    if (achada != m_larguras.cend())
        return *achada;
    const QString chave = tabela.toUpper();
    // CHAR and VARCHAR (types 14 and 37): their declared length in characters.
    HostQuery &q = consultaHost(
        {QStringLiteral("select trim(rf.rdb$field_name) as coluna, f.rdb$character_length as "
                        "largura from rdb$relation_fields rf join rdb$fields f on "
                        "f.rdb$field_name = rf.rdb$field_source"),
         QStringLiteral("where rf.rdb$relation_name = :ptabela and f.rdb$field_type in (14, 37)")});
    q.paramByName(QStringLiteral("ptabela")).setAsString(chave);
    q.open();
    q.fetchAll();
    QHash<QString, int> larguras;
    for (q.first(); !q.eof(); q.next()) {
        bool numero = false;
        const int largura = q.fieldByName(QStringLiteral("largura")).toInt(&numero);
        if (numero && largura > 0)
            larguras.insert(q.fieldByName(QStringLiteral("coluna")).toLower(), largura);
    }
    q.close();
    return *m_larguras.insert(tabela, larguras);
}

void TDM::reconectaHost()
{
    if (IBDatabase.connected()) {
        IBDatabase.reopenIfLost();
    } else {
        m_configuracao.exigeValida();
        abreHost();
    }
}

void TDM::abreHost()
{
    if (const std::optional<ProblemaConfiguracao> problema = m_configuracao.problemaBancoHost())
        throw Erro(problema->texto);
    IBDatabase.setDatabaseName(m_configuracao.bancoHost());
    // Read at each connection: the setting may change while the program stays open.
    IBDatabase.setTempoLimite(m_configuracao.tempoLimiteBanco());
    try {
        IBDatabase.open();
    } catch (const Erro &e) {
        const QString conferir = textoConferir(e.natureza());
        if (conferir.isEmpty())
            throw;
        // The engine's own text follows for whoever looks further.
        throw Erro(conferir + u'\n' + e.mensagem(), e.natureza());
    }
}

QString TDM::textoConferir(Erro::Natureza natureza) const
{
    const QString pasta = QDir::toNativeSeparators(m_configuracao.pasta());
    if (natureza == Erro::Natureza::BancoNaoAberto)
        return QStringLiteral("O banco de dados do Quelo não foi encontrado ou não pôde ser "
                              "aberto: confira Config.ini [GERAL] Database = \"%1\" (pasta %2); "
                              "informe o caminho do arquivo do banco ou, num servidor, "
                              "servidor/porta:caminho.")
            .arg(leGeral(QStringLiteral("Database")), pasta);
    if (natureza == Erro::Natureza::ContaRecusada)
        return QStringLiteral("O banco de dados do Quelo recusou o usuário e a senha: confira "
                              "Implantacao.ini [Banco] Usuario = \"%1\" e a senha, gravada com "
                              "o comando senha Banco (pasta %2).")
            .arg(m_configuracao.usuarioBanco(), pasta);
    return {};
}

void TDM::ConfiguraConexoes()
{
    m_configuracao.exigeValida();
    reabreHost();
    const QString trabalho =
        m_configuracao.caminhoDaPasta(leGeral(QStringLiteral("DatabaseMobile")));
    // The working file is where each import's download lands, so a fresh deployment has
    // none yet. The template, by contrast, must really be there.
    MobileConnection::criaVazioSeFaltar(trabalho);
    // Imports write the agents' work into it: people's data, for the operator's eyes only.
    TornaPrivado(trabalho);
    FDConnection1.setParam(QStringLiteral("Database"), trabalho);
    FDConnection1.setParam(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
    // Read at each run: the setting may change while the program stays open.
    FDConnection1.setTempoLimite(m_configuracao.tempoLimiteMobile());
    FDConnection1.open();
}

void TDM::ConfiguraConexoesModelo()
{
    m_configuracao.exigeValida();
    reabreHost();
    const QString escrito = m_configuracao.modeloEscrito();
    // Written as derived: a relative working file gives a relative template, both taken from
    // the settings folder.
    if (leGeral(QStringLiteral("DatabaseMobile_modelo")).isEmpty())
        GravaIni(m_configuracao.arquivoConfig(), QStringLiteral("GERAL"),
                 QStringLiteral("DatabaseMobile_modelo"), escrito);
    const QString modelo = m_configuracao.caminhoDaPasta(escrito);
    // The export fills it with one agent's people.
    TornaPrivado(modelo);
    FDConnection1.setParam(QStringLiteral("Database"), modelo);
    FDConnection1.setParam(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
    FDConnection1.setTempoLimite(m_configuracao.tempoLimiteMobile());
    FDConnection1.open();
}
