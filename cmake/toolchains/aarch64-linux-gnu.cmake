# Cross build for arm64 (aarch64) Linux with Debian's cross compiler and multiarch
# libraries: the :arm64 packages put their libraries in /usr/lib/aarch64-linux-gnu and
# share /usr/include, so there is no separate sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Test programs run under user-mode qemu, with the loader and libraries of the arm64
# packages (libc6:arm64 and the rest in /usr/lib/aarch64-linux-gnu). Not with -L
# /usr/aarch64-linux-gnu: that prefix holds the cross compiler's own libc
# (libc6-arm64-cross, an older Debian revision), whose loader would be paired with
# libc6:arm64's libc.so.6 found through the default paths; the two disagree on the
# loader's internal data, and pthread_create then never returns.
# -L / also keeps qemu from looking in /etc/qemu-binfmt/aarch64.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static;-L;/)

# pkg-config reads only the arm64 .pc files (and the architecture-independent ones).
# The toolchain file is read again on every configure run, so these hold for each
# pkg_check_modules call.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Qt's build tools (moc, rcc, uic) run on the build machine: they are the amd64 ones of
# qt6-base-dev-tools, found through the amd64 Qt's CMake packages.
set(QT_HOST_PATH /usr CACHE PATH "Prefix of the Qt that runs on the build machine")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "CMake packages of the build machine's Qt")
