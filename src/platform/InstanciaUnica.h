#pragma once

#include <memory>

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// Lets one copy of the program run per logon. The copy that takes the lock file also listens
// on a local channel of the same name, open to its own user only; a later copy finds the lock
// taken and asks the first, over that channel, to show itself. A lock left by a copy that
// ended without releasing it (a crash, a power cut) is taken over.
class InstanciaUnica : public QObject
{
    Q_OBJECT

public:
    // `nome` names the lock and the channel; both live in `pasta`.
    InstanciaUnica(const QString &nome, const QString &pasta, QObject *parent = nullptr);
    ~InstanciaUnica() override;

    // "Quelo Integrador Mobile" and this logon, in this logon's folder.
    static QString nomePadrao();
    static QString pastaPadrao();

    // Takes the guard for this copy. False when another copy holds it.
    bool tenta();
    // Asks the copy that holds the guard to come to the front; false when no copy answered
    // (one that is still starting, or another program holding a lock of that name).
    bool pedeParaMostrar();

signals:
    // A later copy asked this one to show itself.
    void mostrarPedido();

private:
    void atende();
    QString canal() const;

    QString m_nome;
    QString m_pasta;
    QLockFile m_trava;
    std::unique_ptr<QLocalServer> m_servidor;
};
