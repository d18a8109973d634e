// Keeps the terminal library non-empty while its sources are being written.
