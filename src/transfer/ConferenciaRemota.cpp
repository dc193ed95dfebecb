#include "transfer/ConferenciaRemota.h"

#include "transfer/FtpClient.h"

namespace {

// Program-wide: everything runs on the main thread, and one batch run at a time.
ConferenciaRemota *g_ativa = nullptr;

} // namespace

CarimboRemoto LeCarimboRemoto(FtpClient &ftp, const QString &nome)
{
    CarimboRemoto carimbo;
    carimbo.tamanho = ftp.size(nome);
    carimbo.modificado = ftp.modificationTime(nome);
    return carimbo;
}

ConferenciaRemota::ConferenciaRemota() : m_anterior(g_ativa)
{
    g_ativa = this;
}

ConferenciaRemota::~ConferenciaRemota()
{
    g_ativa = m_anterior;
}

ConferenciaRemota *ConferenciaRemota::ativa()
{
    return g_ativa;
}

void ConferenciaRemota::anota(const QString &nome, const CarimboRemoto &carimbo)
{
    m_carimbos.insert(nome, carimbo);
}

bool ConferenciaRemota::podeSubstituir(FtpClient &ftp, const QString &nome) const
{
    const auto anotado = m_carimbos.constFind(nome);
    if (anotado == m_carimbos.cend())
        return true;
    return LeCarimboRemoto(ftp, nome) == *anotado;
}
