// The corvel plug-in: started by the host CLI once per use.
int main() { return 0; }
