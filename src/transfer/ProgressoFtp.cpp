#include "transfer/ProgressoFtp.h"

#include "base/Erro.h"
#include "context/Painel.h"

#include <QFile>

namespace {

qint64 tamanhoLembrado = 0;

} // namespace

qint64 TamanhoArquivoFtp()
{
    return tamanhoLembrado;
}

void setTamanhoArquivoFtp(qint64 tamanho)
{
    tamanhoLembrado = tamanho;
}

void lembraTamanhoArquivoLocal(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString()));
    setTamanhoArquivoFtp(f.size());
}

void IdFTP1WorkBegin(Painel &painel, qint64 maximoCliente)
{
    painel.setProgressoRegistros(0);
    painel.setProgressoRegistrosMaximo(maximoCliente > 0 ? maximoCliente : tamanhoLembrado);
}

void IdFTP1Work(Painel &painel, qint64 contagem)
{
    painel.setProgressoRegistros(contagem);
    painel.processaEventos();
}

void IdFTP1WorkEnd(Painel &painel)
{
    painel.setProgressoRegistros(0);
}
