/*
 * Checks that an OperacaoEmAndamento object marks an operation as running for as long as it lives
 * and that a second one is refused meanwhile.
 */
#include "base/Erro.h"
#include "context/OperacaoEmAndamento.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TstOperacao : public QObject
{
    Q_OBJECT

private slots:
    void umaDeCadaVez()
    {
        QVERIFY(!OperacaoEmAndamento::ativa());
        {
            OperacaoEmAndamento exportacao(u"exportação"_s);
            QCOMPARE(OperacaoEmAndamento::descricao(), u"exportação"_s);
            try {
                // The constructor throws, so this object never exists and its destructor does not
                // run.
                OperacaoEmAndamento outra(u"importação"_s);
                QFAIL("a second operation was started");
            } catch (const Erro &e) {
                QVERIFY(e.mensagem().contains(u"exportação"));
            }
            // The refused one must not have cleared the mark of the running one.
            QVERIFY(OperacaoEmAndamento::ativa());
        }
        QVERIFY(!OperacaoEmAndamento::ativa());
        // Once the mark is gone, a new operation may start.
        OperacaoEmAndamento depois(u"sincronização"_s);
        QVERIFY(OperacaoEmAndamento::ativa());
    }
};

QTEST_GUILESS_MAIN(TstOperacao)
#include "tst_operacao.moc"
