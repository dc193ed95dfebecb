// libFuzzer entry points: every input is one tablet file imported into the throw-away host
// of BancadaImportacao, which aborts when the run breaks the import's rules.

#include "BancadaImportacao.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>

namespace {

// Both live until the process ends: libFuzzer leaves by exit(), after Qt's own globals
// are gone, so they are never destroyed.
BancadaImportacao *bancada = nullptr;

// How the runs ended, once libFuzzer is done.
void resumo()
{
    if (!bancada)
        return;
    std::fprintf(stderr, "\nimportações: %d\n", bancada->execucoes());
    const QMap<QString, int> &d = bancada->desfechos();
    for (auto it = d.cbegin(); it != d.cend(); ++it)
        std::fprintf(stderr, "  %6d  %s\n", it.value(), qPrintable(it.key()));
    std::fprintf(stderr, "registros separados: %d\n", bancada->separados());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    bancada = new BancadaImportacao;
    std::atexit(resumo);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    bancada->executa(
        QByteArray(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho)));
    return 0;
}
