# Sourced by run.sh and test.sh: compiles through ccache when it is installed and the caller
# has not chosen a compiler launcher (CMake reads the variable when it first configures a build
# folder). Paths are hashed relative to the project, and Debug builds do not hash the build
# folder, so clones in other folders share their cache entries.
if [[ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ]] && command -v ccache >/dev/null 2>&1; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
