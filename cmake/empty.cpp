// Intentionally empty: keeps the UI library linkable before it has screens.
