#pragma once

#include "transfer/FtpClient.h"

#include <QHash>
#include <QString>

class TransferenciasLote;

// The text of an upload that was held back because the tablet had sent new work.
inline const QString TextoTabletEnviouNovo = QStringLiteral(
    "O tablet enviou trabalho novo durante o processamento: o arquivo dele no servidor foi "
    "mantido e será recebido no próximo processamento.");

// A tablet may upload new work between a batch run's download of its file and the run's upload
// of a fresh one, and that upload would destroy the work. The batch run holds one and hands it
// to every transfer: each agent file downloaded has its size and time noted in it, and an upload
// over a noted file first checks that the server still holds the file that was downloaded. The
// check may be asked from the pool's threads while the run notes nothing.
class ConferenciaRemota
{
public:
    // The batch run's sessions, which its transfers go through (none: each transfer logs in
    // for itself).
    void usaTransferencias(TransferenciasLote *transferencias)
    {
        m_transferencias = transferencias;
    }
    TransferenciasLote *transferencias() const { return m_transferencias; }

    void anota(const QString &nome, const CarimboRemoto &carimbo);
    // Whether `nome`, in the client's current folder, may be replaced: yes when nothing was
    // noted for it, or when it still has the noted size and time. Raises Erro when the server
    // cannot tell (the file is not there any more, the connection broke): better no upload than
    // one that may destroy work.
    bool podeSubstituir(FtpClient &ftp, const QString &nome) const;

private:
    QHash<QString, CarimboRemoto> m_carimbos;
    TransferenciasLote *m_transferencias = nullptr;
};
