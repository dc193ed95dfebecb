#include "context/DM.h"
#include "fixtures/AmbienteTeste.h"
#include "fixtures/CargaMunicipal.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/ServidorFtp.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/ContaConexao.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A batch run over a small generated municipality: every record of the agents' tablet work is
// accounted for, table by table, as rows the host gained or as lines of the log that say it
// was left out. The same accounting as bench/bench_carga.cpp, on 3 agents of 100 people.
class TstCarga : public QObject
{
    Q_OBJECT

private slots:
    void nenhumRegistroPerdido();
};

void TstCarga::nenhumRegistroPerdido()
{
    const TamanhoCarga tamanho{3, 100, 20};
    ServidorFtp servidor;
    AmbienteTeste ambiente;
    const Configuracao configuracao = ambiente.configuracao();
    const ContaFtp conta = servidor.conta();
    GravaContaFtp(configuracao, conta.usuario, conta.senha, conta.host);
    CargaMunicipal::Prepara(configuracao, servidor.raiz(), tamanho);
    ContabilidadeCarga contabilidade(configuracao, servidor.raiz(), tamanho);

    PainelCarga painel(LeContaFtp(configuracao));
    {
        TDM dm(configuracao);
        dm.ConfiguraConexoes();
        ControlesFixos controles(CargaMunicipal::Opcoes());
        const FimSincronizacao fim = SincronizaTodos(dm, painel, controles);
        QVERIFY2(fim == FimSincronizacao::Concluida, qPrintable(painel.mensagens.join(u'\n')));
    }

    // Every agent received and sent: the problems list holds its frame and, for each agent, the
    // visit to a person the host does not know, set aside (never dropped).
    QVERIFY2(painel.mensagens.isEmpty(), qPrintable(painel.mensagens.join(u'\n')));
    QCOMPARE(painel.problemas.size(), 4 + 3 * tamanho.agentes);
    QCOMPARE(painel.problemas.at(1), u"BAIXANDO ARQUIVOS"_s);
    QCOMPARE(painel.problemas.at(2 + 3 * tamanho.agentes), u"ENVIANDO ARQUIVOS"_s);
    for (int i = 0; i < tamanho.agentes; ++i) {
        QVERIFY2(painel.problemas.at(2 + 3 * i).contains(u"Pessoa não encontrada no Quelo"_s),
                 qPrintable(painel.problemas.at(2 + 3 * i)));
        QCOMPARE(painel.problemas.at(4 + 3 * i),
                 u"     -->> ok, 1 registro separado (veja a lista de problemas)"_s);
    }

    const QList<ContabilidadeCarga::Linha> linhas = contabilidade.fecha(painel.ignorados);
    QVERIFY2(contabilidade.avisos().isEmpty(), qPrintable(contabilidade.avisos().join(u'\n')));
    // What each table held on the tablets and what became of it: new, changed, left out.
    const QList<QList<qint64>> esperado{
        {12, 6, 6, 0},   // pessoas: 2 new and 2 changed for each agent
        {9, 3, 3, 3},    // domicilios: 1 new, 1 changed, the unknown person's left out
        {30, 21, 0, 9},  // faa: 2 + 5 new; the unknown, the repeated and the absent left out
        {30, 18, 0, 12}, // faamotvisitas: the reasons go with their visits
    };
    QCOMPARE(linhas.size(), esperado.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const ContabilidadeCarga::Linha &l = linhas.at(i);
        const QString texto = u"%1: %2 no tablet, %3 novos, %4 alterados, %5 ignorados"_s.arg(
            l.tabela, QString::number(l.noTablet), QString::number(l.novos),
            QString::number(l.alterados), QString::number(l.ignorados));
        QVERIFY2(l.fecha(), qPrintable(texto));
        QCOMPARE((QList<qint64>{l.noTablet, l.novos, l.alterados, l.ignorados}), esperado.at(i));
    }

    // Each agent got a fresh export: no tablet work left in the files on the server.
    for (const CargaMunicipal::Agente &a : CargaMunicipal::Agentes(tamanho)) {
        ArquivoSqlite arquivo(servidor.caminho(ServidorFtp::arquivoDoAgente(a.cns)));
        QCOMPARE(arquivo.valor(u"select count(*) from pessoas where DataLanc <> ''"_s), u"0"_s);
        QCOMPARE(arquivo.valor(u"select count(*) from faa where coalesce(NumFaa, '') = ''"_s),
                 u"0"_s);
    }
}

QTEST_GUILESS_MAIN(TstCarga)
#include "tst_carga.moc"
