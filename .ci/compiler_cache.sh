# Sourced by run.sh and test.sh: compiles through ccache when it is installed and the caller
# has not chosen a compiler launcher (CMake reads the variable when it first configures a build
# folder). Paths are hashed relative to the project, so clones share their cache entries.
if [[ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ]] && command -v ccache >/dev/null 2>&1; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi
