// The program of a link probe: it does nothing, the probe is its link. The folder's
// library is linked whole into it beside only the libraries below that folder, so a call
// from the folder into a folder above it (made through a bare declaration, which no
// include root can refuse) is an undefined symbol and the link fails.
int main() {
    return 0;
}
