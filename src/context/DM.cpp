#include "context/DM.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "base/Ini.h"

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
    FDConnection1.setParam(QStringLiteral("Database"), arquivo);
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
    if (IBDatabase.connected())
        IBDatabase.reopenIfLost();
    else
        abreHost();
}

void TDM::abreHost()
{
    // The host database name is the client library's to read: on a server it holds "/"
    // naturally, so it is used as written here (Windows keeps its "\" form).
#ifdef Q_OS_WIN
    IBDatabase.setDatabaseName(caminhoLocal(leGeral(QStringLiteral("Database"))));
#else
    IBDatabase.setDatabaseName(leGeral(QStringLiteral("Database")));
#endif
    // Read at each connection: the setting may change while the program stays open.
    IBDatabase.setTempoLimite(m_configuracao.tempoLimiteBanco());
    IBDatabase.open();
}

void TDM::ConfiguraConexoes()
{
    reabreHost();
    const QString trabalho = caminhoLocal(leGeral(QStringLiteral("DatabaseMobile")));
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
    reabreHost();
    QString modelo = caminhoLocal(leGeral(QStringLiteral("DatabaseMobile_modelo")));
    if (modelo.isEmpty()) {
        modelo = pastaDoCaminho(caminhoLocal(leGeral(QStringLiteral("DatabaseMobile")))) +
                 QStringLiteral("quelo_modelo.db");
        GravaIni(m_configuracao.arquivoConfig(), QStringLiteral("GERAL"),
                 QStringLiteral("DatabaseMobile_modelo"), modelo);
    }
    // The export fills it with one agent's people.
    TornaPrivado(modelo);
    FDConnection1.setParam(QStringLiteral("Database"), modelo);
    FDConnection1.setParam(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
    FDConnection1.setTempoLimite(m_configuracao.tempoLimiteMobile());
    FDConnection1.open();
}
