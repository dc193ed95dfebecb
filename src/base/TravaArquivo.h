#pragma once

#include <QByteArray>
#include <QString>

// An advisory lock on a file, held by this object across processes: the operating system's own
// (flock on Linux, LockFileEx on Windows), so a process that dies, however it dies, lets it go
// with its open file, and no lock is ever left behind for someone to guess stale. The file
// itself stays; it holds only what its holder wrote, readable by its owner only.
class TravaArquivo
{
public:
    // Opens (creating it, owner-only, when missing) and tries to lock `caminho` without
    // waiting. Raises Erro when the file cannot be opened.
    explicit TravaArquivo(const QString &caminho);
    // Empties the file and lets the lock go.
    ~TravaArquivo();
    TravaArquivo(const TravaArquivo &) = delete;
    TravaArquivo &operator=(const TravaArquivo &) = delete;

    // Whether this object holds the lock (false: another holder has it).
    bool tomada() const { return m_tomada; }
    // Replaces the file's content; only while held.
    void grava(const QByteArray &conteudo);
    // The file's content, as its holder wrote it (readable while another process holds it).
    QByteArray conteudo() const;

private:
    bool escreve(const QByteArray &conteudo) noexcept;

#ifdef Q_OS_WIN
    void *m_arquivo = nullptr;
#else
    int m_arquivo = -1;
#endif
    bool m_tomada = false;
    QString m_caminho;
};
