#include "context/OperacaoEmAndamento.h"

#include "base/Erro.h"

namespace {

// Program-wide: everything runs on the main thread.
QString g_descricao;

} // namespace

OperacaoEmAndamento::OperacaoEmAndamento(const QString &descricao)
{
    if (!g_descricao.isEmpty())
        throw Erro(aviso());
    g_descricao = descricao.isEmpty() ? QStringLiteral("operação") : descricao;
}

OperacaoEmAndamento::~OperacaoEmAndamento()
{
    g_descricao.clear();
}

bool OperacaoEmAndamento::ativa()
{
    return !g_descricao.isEmpty();
}

QString OperacaoEmAndamento::descricao()
{
    return g_descricao;
}

QString OperacaoEmAndamento::aviso()
{
    return QStringLiteral("Aguarde: já há uma operação em andamento (%1).").arg(g_descricao);
}
