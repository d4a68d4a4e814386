// Filled in by the shell layer.
