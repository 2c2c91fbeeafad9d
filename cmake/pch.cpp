// Carries the precompiled header that every library and test program reuses.
