# Sourced by scripts/build-deb.sh and test.sh, from the project's top folder: sets package_flags
# to the CMake options of a Debian build, with compiler and linker flags from dpkg-buildflags and
# every hardening feature (stack protector, _FORTIFY_SOURCE, PIE, full RELRO with immediate
# binding). dpkg-buildflags maps the current folder to "." in the debug information. The build
# type None adds no flags of its own, as in Debian's builds.
debian_flags() {
    DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"
}
package_ldflags=$(debian_flags LDFLAGS)
package_flags=(
    -DCMAKE_BUILD_TYPE=None
    -DCMAKE_CXX_FLAGS="$(debian_flags CXXFLAGS)" -DTORVEK_CPPFLAGS="$(debian_flags CPPFLAGS)"
    -DCMAKE_EXE_LINKER_FLAGS="$package_ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$package_ldflags"
)
