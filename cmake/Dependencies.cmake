# Every third-party library comes from Debian (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(nlohmann_json 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Bullet's own CMake config clobbers BULLET_* variables: go through pkg-config under another prefix.
pkg_check_modules(SA_BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SA_SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(SA_STB REQUIRED IMPORTED_TARGET stb)
# cpp-httplib is a compiled library in Debian; its compile definitions must match the library.
pkg_check_modules(SA_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
