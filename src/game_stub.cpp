// Keeps the library non-empty while the subsystems are being written.
