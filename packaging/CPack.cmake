# Debian package settings: `cpack -G DEB` in the build directory turns the install rules into dividra_<version>_<arch>.deb.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "dividra")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Dividra developers")
set(CPACK_PACKAGE_CONTACT "Dividra developers <dev@dividra.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Feedback divider calculator for voltage regulators")
set(CPACK_PACKAGE_DESCRIPTION
"Dividra works the feedback divider of a voltage regulator,
Vout = Vsense * (1 + R1 / R2), in both directions.

From a resistor pair, the reference voltage with its lowest and highest
value and the tolerance of each resistor (5% or 1%), it gives the nominal
output voltage and its worst-case range.

From a wanted output voltage with its allowed range, it lists every pair of
standard resistor values (E24 for 5%, E96 with E24 for 1%) whose worst-case
output stays inside that range.

The user interface is in Chinese.

The package also holds dividra-cli, a command-line companion without a
window: more series (E3 to E192), tolerances per resistor, the feedback
pin's current and the temperature coefficient in the worst case, limits on
total resistance and current, ranking, and output as lines, CSV or JSON.")

# The program and its desktop files go below /usr; the build keeps the usual prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_NAME "dividra")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dividra developers <dev@dividra.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Run time: the Qt libraries (found by dpkg-shlibdeps where it is available,
# else named here), the xcb platform plugin, xdg-open (the About dialog's links
# are handed to it) and the fonts that stand in for the design's Windows fonts.
set(DIVIDRA_DEB_DEPENDS "qt6-qpa-plugins, xdg-utils, fonts-arphic-uming, fonts-liberation, fonts-urw-base35")
find_program(DIVIDRA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DIVIDRA_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    string(PREPEND DIVIDRA_DEB_DEPENDS "libqt6widgets6, libqt6gui6, libqt6core6, ")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${DIVIDRA_DEB_DEPENDS}")

# The Python module as a second package, python3-dividra, beside the program's: the install
# rules without a component make dividra, those of the component python the module's.
if(DIVIDRA_BUILD_PYTHON)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL Unspecified python)
    set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME "dividra")
    set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME "python3-dividra")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION "python")
    # The module is built for one Python version; the shipped presets come with the program's package.
    set(python_next "${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}")
    math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "dividra (= ${PROJECT_VERSION}), python3 (>= ${python_next}~), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor})")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-numpy")
    # CPack puts the shared summary line before it.
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION "The Python module dividra: the resistor pairs of a regulator's feedback
divider from Python, with the options of dividra-cli as keyword arguments.
search() holds its pairs natively and gives them as a NumPy structured array
too; forward(), nearest(), series() and regulators() do what the commands of
dividra-cli of the same names do.")
endif()

include(CPack)
