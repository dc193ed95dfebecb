// Writes the seed corpus of fuzz_importacao into a folder: real tablet files (with work of
// every kind, an empty current template, files of older schema versions), made small, and
// programs of hostile edits of the file with work.
//
//   fuzz_sementes PASTA

#include "BancadaImportacao.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/TabletComTrabalho.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

void grava(const QDir &pasta, const QString &nome, const QByteArray &conteudo)
{
    QFile f(pasta.filePath(nome));
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        qFatal("cannot write %s", qPrintable(f.fileName()));
}

// The file in 512-byte pages: a small input mutates faster.
QByteArray compacto(const QString &caminho)
{
    {
        ArquivoSqlite a(caminho);
        a.executa(u"PRAGMA page_size = 512"_s);
        a.executa(u"VACUUM"_s);
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(caminho));
    return f.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: fuzz_sementes PASTA");
    QDir pasta(QString::fromLocal8Bit(argv[1]));
    if (!pasta.mkpath(u"."_s))
        qFatal("cannot create %s", argv[1]);
    QTemporaryDir tmp;

    const QString comTrabalho = tmp.filePath(u"trabalho.db"_s);
    TabletComTrabalho::cria(comTrabalho);
    grava(pasta, u"arquivo-com-trabalho"_s,
          BancadaImportacao::arquivoInteiro(compacto(comTrabalho)));
    for (const int versao : ModeloMobileTeste::versoes()) {
        const QString modelo = tmp.filePath(u"v%1.db"_s.arg(versao));
        ModeloMobileTeste::criaVersao(modelo, versao);
        grava(pasta, u"arquivo-versao-%1"_s.arg(versao),
              BancadaImportacao::arquivoInteiro(compacto(modelo)));
    }

    grava(pasta, u"programa-vazio"_s, BancadaImportacao::programa({}));
    QRandomGenerator aleatorio(20240901);
    for (int i = 0; i < 48; ++i) {
        QByteArray edicoes(1 + static_cast<qsizetype>(aleatorio.bounded(48)), '\0');
        for (char &c : edicoes)
            c = static_cast<char>(aleatorio.bounded(256));
        grava(pasta, u"programa-%1"_s.arg(i, 2, 10, QChar(u'0')),
              BancadaImportacao::programa(edicoes));
    }
    return 0;
}
