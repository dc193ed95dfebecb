/*
 * Runs one import per input and aborts the process when the result breaks a rule, so a fuzzing
 * driver sees a crash. The constructor fills the host database once, keeps a snapshot of it as the
 * baseline and holds the bytes of a model tablet file. Each run writes the received file from the
 * input and those bytes, imports it, and compares host and tablet before and after. The host is
 * then put back to the baseline, because the next run is judged against that same snapshot.
 */
#include "BancadaImportacao.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/PainelGravado.h"
#include "fixtures/TabletComTrabalho.h"
#include "fixtures/TabletHostil.h"
#include "fixtures/TrabalhoTablet.h"
#include "import/ImportaDoMobile.h"

#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void falha(const QString &texto)
{
    // Flushed by hand because abort() runs no destructors and need not flush open streams.
    std::fprintf(stderr, "\n==== IMPORTAÇÃO FORA DAS REGRAS ====\n%s\n", qPrintable(texto));
    std::fflush(stderr);
    std::abort();
}

// No automatic sweep in the middle of a run: the many short transactions would start one.
void semLimpezaAutomatica(const QString &caminho)
{
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(u"gfix"_s,
               {u"-user"_s, BancoHostTeste::usuario(), u"-housekeeping"_s, u"0"_s, caminho});
    // The wait is in milliseconds, so one minute. It also returns false when gfix could not be
    // started, which ends the process here too.
    if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0)
        qFatal("gfix -housekeeping failed: %s", gfix.readAll().constData());
}

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(caminho));
    return f.readAll();
}

// "ok", or the first words of a message, to count how runs end.
QString desfecho(const QString &resultado)
{
    if (resultado == u"ok")
        return resultado;
    if (resultado.startsWith(u"ok, "_s))
        return u"ok, com registros separados"_s;
    // The capture stops before details that vary: a text starting "Importação interrompida na faa
    // 12" counts as "Importação interrompida na faa". Messages that don't match are cut to 40
    // characters.
    static const QRegularExpression inicio(u"^(Importação interrompida (na pessoa|no domicílio|"
                                           u"na faa|ao ler [^:]*)|O arquivo recebido)"_s);
    const QRegularExpressionMatch m = inicio.match(resultado);
    return m.hasMatch() ? m.captured(1) : resultado.left(40);
}

} // namespace

BancadaImportacao::BancadaImportacao()
{
    const QString host = m_ambiente.host().caminho();
    DefineGravacaoForcada(host, false);
    semLimpezaAutomatica(host);

    // Kept as a member because restaura() replays part of this list after a run changes the host.
    m_registros = {
        u"insert into prefeitura (cgc, cep) values ('12.345.678/0001-90', '12345000')"_s,
        u"insert into profissionais (codigo, nome, cns, usuario, codunidade, codprocedimento) "
        u"values (%1, 'Maria Agente', '%2', '%3', 1, '%4')"_s.arg(
            ImportacaoTeste::CodProfissional(), ImportacaoTeste::Cns(), TrabalhoTablet::usuario(),
            ImportacaoTeste::Procedimento())};
    m_registros += TabletComTrabalho::RegistrosHost();
    m_leitor = std::make_unique<LeitorHost>(host);
    m_leitor->executa(m_registros);
    // Must come after the inserts: this snapshot is what "unchanged" means for every later run.
    m_base = m_leitor->retrato();
    m_ambiente.dm();

    const QString base = m_ambiente.arquivo(u"base.db"_s);
    TabletComTrabalho::cria(base);
    m_tabletBase = le(base);
    m_recebido = m_ambiente.arquivo(u"recebido.db"_s);
}

void BancadaImportacao::restaura(const RetratoHost &depois)
{
    if (depois.linhas == m_base.linhas)
        return;
    QStringList sqls;
    // Rows go in the order tabelas() gives, so that order has to suit any foreign keys between the
    // tables.
    for (const QString &tabela : RetratoHost::tabelas())
        sqls << u"delete from "_s + tabela;
    static const QRegularExpression alvo(u"^insert into (\\w+)"_s);
    for (const QString &sql : std::as_const(m_registros)) {
        // Only the emptied tables are filled again; replaying the other inserts would repeat rows
        // still there. The pattern needs lowercase "insert into" at the start of the statement:
        // "insert into prefeitura (cgc" yields "prefeitura".
        if (RetratoHost::tabelas().contains(alvo.match(sql).captured(1)))
            sqls << sql;
    }
    m_leitor->executa(sqls);
    if (m_leitor->retrato().linhas != m_base.linhas)
        falha(u"o host não voltou ao estado inicial"_s);
}

void BancadaImportacao::executa(const QByteArray &entrada)
{
    ++m_execucoes;
    TabletHostil::escreveEntrada(m_recebido, entrada, m_tabletBase);
    // Taken before the import opens the file, since the check needs the tablet's state from before
    // and after.
    const RetratoTablet tabletAntes = RetratoTablet::de(m_recebido);

    TDM &dm = m_ambiente.dm();
    PainelGravado painel;
    QString resultado;
    try {
        dm.FDConnection1.close();
        dm.FDConnection1.setParam(u"Database"_s, m_recebido);
        dm.FDConnection1.open();
        resultado = ImportaArquivoRecebido(dm, painel, ImportacaoTeste::Cns(),
                                           ImportacaoTeste::NomeArquivo())
                        .texto();
        // The caller's commit, as the batch run makes it: whatever the run left pending
        // would become permanent here.
        if (dm.IBTransaction.inTransaction())
            dm.IBTransaction.commit();
        dm.FDConnection1.close();
    } catch (const std::exception &e) {
        falha(u"uma exceção saiu da importação: "_s + QString::fromUtf8(e.what()));
    }
    ++m_desfechos[desfecho(resultado)];
    for (const QString &linha : std::as_const(painel.problemas)) {
        if (linha.startsWith(u"Registro separado"_s))
            ++m_separados;
    }

    const RetratoHost depois = m_leitor->retrato();
    const QStringList falhas =
        ConfereImportacao(m_base, depois, tabletAntes, RetratoTablet::de(m_recebido), resultado,
                          painel.log, painel.problemas);
    if (!falhas.isEmpty())
        falha(u"resultado: "_s + resultado + u"\n- "_s + falhas.join(u"\n- "_s));
    // Reached only when the check passed; a failure aborts earlier and leaves the host as the
    // import left it.
    restaura(depois);
}
