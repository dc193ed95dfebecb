/*
 * Remembers the size and time noted for a remote file and allows its replacement only while the
 * server still reports both unchanged.
 */
#include "transfer/ConferenciaRemota.h"

#include "transfer/FtpClient.h"

void ConferenciaRemota::anota(const QString &nome, const CarimboRemoto &carimbo)
{
    // A later note for the same name replaces the earlier one.
    m_carimbos.insert(nome, carimbo);
}

bool ConferenciaRemota::podeSubstituir(FtpClient &ftp, const QString &nome) const
{
    const auto anotado = m_carimbos.constFind(nome);
    if (anotado == m_carimbos.cend())
        return true;
    return ftp.carimbo(nome) == *anotado;
}
