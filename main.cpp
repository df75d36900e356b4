// The program: the entry owns the one MonitorState and the platform services.
int main() {
    return 0;
}
